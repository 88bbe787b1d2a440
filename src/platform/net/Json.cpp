/*
 * Turns text into JSON values and reads single fields out of them, reporting failure through
 * nullopt or a default. The Read functions share one lookup that gives null for a missing key or a
 * value that is not an object, so callers need no checks of their own. The bounded Parse scans the
 * raw characters first and hands over to the plain Parse only when size and depth fit.
 */
#include "net/Json.h"

#include <limits>

namespace vx::Json {

namespace {
// The pointer reaches into `object` and holds only as long as that object does.
const nlohmann::json* Field(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<nlohmann::json> Parse(std::string_view text, const Bounds& bounds,
                                    std::string& error) {
    if (text.size() > bounds.maxBytes) {
        error = "over " + std::to_string(bounds.maxBytes) + " bytes";
        return std::nullopt;
    }
    // Brackets inside strings must not count, so the scan tracks quotes and backslashes: with
    // maxDepth 1, ["["] passes while [[ stops at the second bracket.
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > bounds.maxDepth) {
                error = "nested deeper than " + std::to_string(bounds.maxDepth);
                return std::nullopt;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Asking for a depth above 0 keeps a stray closing bracket from wrapping the unsigned
            // count; mismatched brackets are left to the parser.
            --depth;
        }
    }
    std::optional<nlohmann::json> value = Parse(text);
    if (!value) error = "not JSON";
    return value;
}

std::string ReadText(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* f = Field(object, key);
    return f && f->is_string() ? f->get<std::string>() : std::string();
}

int32_t ReadInt(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* f = Field(object, key);
    if (!f) return 0;
    // The parser stores non-negative integers as unsigned, so 2147483648 is turned into 0 here,
    // while -5 falls to the signed branch below.
    if (f->is_number_unsigned()) {
        const auto v = f->get<uint64_t>();
        return v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                   ? static_cast<int32_t>(v)
                   : 0;
    }
    if (f->is_number_integer()) {
        const auto v = f->get<int64_t>();
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()
                   ? static_cast<int32_t>(v)
                   : 0;
    }
    return 0;
}

bool ReadBool(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* f = Field(object, key);
    return f && f->is_boolean() && f->get<bool>();
}

std::string Pretty(const nlohmann::ordered_json& value) {
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string Compact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vx::Json
