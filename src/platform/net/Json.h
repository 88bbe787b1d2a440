#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vx::Json {

// Reading and writing JSON without exceptions. Readers are lenient: a missing field, or one of
// the wrong type, reads as its default (0, false, ""). Writers keep the key order of an
// ordered_json and replace bytes that are not UTF-8 instead of failing.

// Nullopt when `text` is not one JSON value.
std::optional<nlohmann::json> Parse(std::string_view text);

// What a reader of outside text accepts: at most `maxBytes` of text, arrays and objects nested at
// most `maxDepth` deep (a bare array is depth 1).
struct Bounds {
    size_t maxBytes;
    size_t maxDepth;
};
// Parse within `bounds`, checked before the parser runs, so text over them costs one pass over at
// most maxBytes + 1 bytes. Nullopt with `error` set (a short sentence) when the text is over a
// bound or not one JSON value.
std::optional<nlohmann::json> Parse(std::string_view text, const Bounds& bounds,
                                    std::string& error);

std::string ReadText(const nlohmann::json& object, std::string_view key);
// An integer within int32's range; anything else (a fraction, a text, too big) reads as 0.
int32_t ReadInt(const nlohmann::json& object, std::string_view key);
bool ReadBool(const nlohmann::json& object, std::string_view key);

// Indented by two spaces.
std::string Pretty(const nlohmann::ordered_json& value);
// No spaces or line breaks.
std::string Compact(const nlohmann::ordered_json& value);

}  // namespace vx::Json
