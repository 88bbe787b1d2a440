#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// One promoted game as the cross-promotion service lists it. Keys are the field names; other
// keys are ignored and a missing or wrong-typed key leaves its field at the default. Texts are
// bounded as they are read: the name is cut to what the thumbnail's card shows, and any other
// text longer than an address can sensibly be is left empty.
struct CrossPromotionViewModel {
    // Two lines of the card hold sixteen of the widest capitals.
    static constexpr size_t kNameCharacters = 16;
    static constexpr size_t kMaxTextBytes = 2048;

    int32_t index = 0;
    std::string id;
    std::string name;
    std::string buildId;
    std::string urlScheme;
    std::string iosUrl;
    std::string androidUrl;
    bool ios = false;
    bool android = false;
    std::string videoUrl;

    static CrossPromotionViewModel FromJson(const nlohmann::json& object);
    bool operator==(const CrossPromotionViewModel&) const = default;
};
