/*
 * Turns one element of the service's list into a record, field by field, without rejecting bad
 * input. An element that is not an object keeps `android` false, so CrossPromotion::IsAvailable
 * turns it down.
 */
#include "services/CrossPromotionViewModel.h"

#include "net/Json.h"
#include "sys/Utf8.h"

namespace {

// The field's text, or "" when it is longer than any id or address the service hands out.
std::string Bounded(const nlohmann::json& o, std::string_view key) {
    if (!o.is_object()) return {};
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return {};
    const auto& text = it->get_ref<const std::string&>();
    // Dropped whole, not cut, since part of an id or address would name something else: 2048 bytes
    // are kept, 2049 give "".
    return text.size() <= CrossPromotionViewModel::kMaxTextBytes ? text : std::string();
}

}  // namespace

CrossPromotionViewModel CrossPromotionViewModel::FromJson(const nlohmann::json& o) {
    using namespace vx::Json;
    CrossPromotionViewModel m;
    m.index = ReadInt(o, "index");
    m.id = Bounded(o, "id");
    if (o.is_object())
        if (auto it = o.find("name"); it != o.end() && it->is_string())
            m.name = vx::Utf8::Prefix(it->get_ref<const std::string&>(), kNameCharacters);
    m.buildId = Bounded(o, "buildId");
    m.urlScheme = Bounded(o, "urlScheme");
    m.iosUrl = Bounded(o, "iosUrl");
    m.androidUrl = Bounded(o, "androidUrl");
    m.ios = ReadBool(o, "ios");
    m.android = ReadBool(o, "android");
    m.videoUrl = Bounded(o, "videoUrl");
    return m;
}
