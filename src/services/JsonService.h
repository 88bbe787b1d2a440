#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/Json.h"

// Reads the service's JSON into records. A record type T reads itself with a static
// T::FromJson(const nlohmann::json&) that is lenient about missing and wrong-typed keys.
class JsonService {
  public:
    // A record with one field, `array`: how a bare JSON array is read.
    template <class T>
    struct Wrapper {
        std::vector<T> array;
    };

    // Reads a bare JSON array by wrapping it as { "array": <json> }. Nullopt when the result is
    // not JSON (an empty text among others); an `array` that is not an array reads as empty, and
    // an element that is not an object as a default T.
    template <class T>
    static std::optional<std::vector<T>> GetJsonArray(std::string_view json) {
        std::string wrapped = "{ \"array\": ";
        wrapped.append(json);
        wrapped.push_back('}');
        std::optional<nlohmann::json> value = vx::Json::Parse(wrapped);
        if (!value) return std::nullopt;
        Wrapper<T> wrapper;
        if (auto it = value->find("array"); it != value->end() && it->is_array())
            for (const nlohmann::json& element : *it) wrapper.array.push_back(T::FromJson(element));
        return wrapper.array;
    }

    // One JSON object into a T; nullopt when `json` is not JSON.
    template <class T>
    static std::optional<T> GetJson(std::string_view json) {
        std::optional<nlohmann::json> value = vx::Json::Parse(json);
        if (!value) return std::nullopt;
        return T::FromJson(*value);
    }
};
