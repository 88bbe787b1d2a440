#pragma once

#include <string>

// The body of a push send through the publisher's web API.
struct PostNVM {
    std::string buildId;
    std::string userId;
    std::string key;
    std::string value;
    std::string message;

    // Compact JSON, keys in this order: buildId, userId, key, value, message.
    std::string ToJson() const;
};
