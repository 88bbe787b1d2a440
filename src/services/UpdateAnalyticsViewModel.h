#pragma once

#include <string>

// The body of an impression or click report.
struct UpdateAnalyticsViewModel {
    std::string sourceAppId;
    std::string crossPromotionId;
    std::string device = "android";

    // Indented JSON with the keys in the order the service expects: sourceAppId,
    // crossPromotionId, device.
    std::string ToJson() const;
};
