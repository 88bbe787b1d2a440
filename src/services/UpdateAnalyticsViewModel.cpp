/*
 * Writes an impression or click report as indented JSON; ordered_json keeps the insertion order.
 */
#include "services/UpdateAnalyticsViewModel.h"

#include "net/Json.h"

std::string UpdateAnalyticsViewModel::ToJson() const {
    nlohmann::ordered_json body;
    body["sourceAppId"] = sourceAppId;
    body["crossPromotionId"] = crossPromotionId;
    body["device"] = device;
    return vx::Json::Pretty(body);
}
