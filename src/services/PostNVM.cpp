/*
 * Builds the JSON body of a push send; ordered_json keeps the keys as inserted.
 */
#include "services/PostNVM.h"

#include "net/Json.h"

std::string PostNVM::ToJson() const {
    nlohmann::ordered_json body;
    body["buildId"] = buildId;
    body["userId"] = userId;
    body["key"] = key;
    body["value"] = value;
    body["message"] = message;
    return vx::Json::Compact(body);
}
