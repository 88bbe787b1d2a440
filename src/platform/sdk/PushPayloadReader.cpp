/*
 * Parses a notification within limits on size and depth, then copies out the fields the game uses.
 * A usable body is required; a title or data of the wrong type is left out without failing the
 * message.
 */
#include "sdk/PushPayloadReader.h"

#include "net/Json.h"
#include "sys/Utf8.h"

namespace vx {

namespace {

// The English text of a language map, else its first text.
std::string_view Localised(const nlohmann::json& texts) {
    // The view returned points into the parsed value, so it must be copied while that value is
    // alive. An "en" that is not a string is passed over: {"en": 5, "fr": "Salut"} gives "Salut".
    if (!texts.is_object()) return {};
    if (auto en = texts.find("en"); en != texts.end() && en->is_string())
        return en->get_ref<const std::string&>();
    for (const auto& v : texts)
        if (v.is_string()) return v.get_ref<const std::string&>();
    return {};
}

}  // namespace

std::optional<PushPayload> PushPayloadReader::Read(std::string_view message, std::string& error) {
    std::optional<nlohmann::json> value = Json::Parse(message, {kMaxBytes, kMaxDepth}, error);
    if (!value) return std::nullopt;
    if (!value->is_object()) {
        error = "not an object";
        return std::nullopt;
    }
    PushPayload payload;
    if (auto c = value->find("contents"); c != value->end())
        payload.body = Utf8::Prefix(Localised(*c), kBodyCharacters);
    // One test covers contents that are missing, not an object, without any string, or empty.
    if (payload.body.empty()) {
        error = "no contents";
        return std::nullopt;
    }
    if (auto h = value->find("headings"); h != value->end())
        payload.title = Utf8::Prefix(Localised(*h), kTitleCharacters);
    if (auto d = value->find("data"); d != value->end() && d->is_object())
        payload.additionalData = std::move(*d);
    return payload;
}

}  // namespace vx
