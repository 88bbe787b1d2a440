#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/Color.h"

namespace vx {

constexpr int kQueueGeometry = 2000;
constexpr int kQueueTransparent = 3000;

// Surface settings of a renderer. Renderers share a material unless one asks for its own copy.
class Material {
  public:
    explicit Material(std::string name = "Material", Color color = Color(1))
        : name(std::move(name)), color(color) {}

    std::string name;
    Color color;
    int renderQueue = kQueueGeometry;

    void SetFloat(std::string_view key, float v) { Set(floats_, key, v); }
    void SetInt(std::string_view key, int v) { Set(ints_, key, v); }
    float GetFloat(std::string_view key) const { return Get(floats_, key, 0.0f); }
    int GetInt(std::string_view key) const { return Get(ints_, key, 0); }
    void EnableKeyword(std::string_view k);
    void DisableKeyword(std::string_view k);
    bool IsKeywordEnabled(std::string_view k) const;
    // Alpha blending is on when the material asks for it by keyword or sits in a late queue.
    bool blended() const {
        return renderQueue >= kQueueTransparent || IsKeywordEnabled("_ALPHABLEND_ON");
    }

  private:
    template <class T>
    static void Set(std::vector<std::pair<std::string, T>>& v, std::string_view key, T value) {
        for (auto& [k, x] : v)
            if (k == key) {
                x = value;
                return;
            }
        v.emplace_back(std::string(key), value);
    }
    template <class T>
    static T Get(const std::vector<std::pair<std::string, T>>& v, std::string_view key, T def) {
        for (const auto& [k, x] : v)
            if (k == key) return x;
        return def;
    }
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, int>> ints_;
    std::vector<std::string> keywords_;
};

}  // namespace vx
