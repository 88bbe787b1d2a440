#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/Json.h"

// Reads the service's JSON into records. A record type T reads itself with a static
// T::FromJson(const nlohmann::json&) that is lenient about missing and wrong-typed keys and
// bounds the length of every text it keeps. What the service sends is bounded before it is
// parsed: its size, its nesting and its number of records.
class JsonService {
  public:
    // A list is far smaller than this; anything bigger is not one.
    static constexpr size_t kMaxBytes = size_t{256} << 10;
    static constexpr size_t kMaxRecords = 64;
    // A record is an object in the array; its values may nest a little deeper.
    static constexpr size_t kMaxDepth = 8;

    // A record with one field, `array`: how a bare JSON array is read.
    template <class T>
    struct Wrapper {
        std::vector<T> array;
    };

    // Reads a bare JSON array by wrapping it as { "array": <json> }. Nullopt, with `error` set,
    // when `json` is over a bound or the result is not JSON (an empty text among others); an
    // `array` that is not an array reads as empty, and an element that is not an object as a
    // default T.
    template <class T>
    static std::optional<std::vector<T>> GetJsonArray(std::string_view json, std::string& error) {
        if (json.size() > kMaxBytes) {
            error = "over " + std::to_string(kMaxBytes) + " bytes";
            return std::nullopt;
        }
        std::string wrapped = "{ \"array\": ";
        wrapped.append(json);
        wrapped.push_back('}');
        std::optional<nlohmann::json> value = vx::Json::Parse(
            wrapped, {kMaxBytes + wrapped.size() - json.size(), kMaxDepth + 1}, error);
        if (!value) return std::nullopt;
        Wrapper<T> wrapper;
        if (auto it = value->find("array"); it != value->end() && it->is_array()) {
            if (it->size() > kMaxRecords) {
                error = "more than " + std::to_string(kMaxRecords) + " records";
                return std::nullopt;
            }
            wrapper.array.reserve(it->size());
            for (const nlohmann::json& element : *it) wrapper.array.push_back(T::FromJson(element));
        }
        return wrapper.array;
    }
    template <class T>
    static std::optional<std::vector<T>> GetJsonArray(std::string_view json) {
        std::string error;
        return GetJsonArray<T>(json, error);
    }

    // One JSON object into a T, within the same bounds; nullopt when `json` is not JSON.
    template <class T>
    static std::optional<T> GetJson(std::string_view json) {
        std::string error;
        std::optional<nlohmann::json> value = vx::Json::Parse(json, {kMaxBytes, kMaxDepth}, error);
        if (!value) return std::nullopt;
        return T::FromJson(*value);
    }
};
