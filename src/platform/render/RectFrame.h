#pragma once

#include <limits>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

namespace vx {

// A UI element's rectangle in its parent's canvas units (`min`..`max`) and the map from those
// units to game-area pixels (origin bottom-left). Children are laid out inside `min`..`max` and
// inherit `toScreen`.
struct RectFrame {
    static constexpr float kNoEdge = std::numeric_limits<float>::infinity();

    glm::vec2 min{0}, max{0};
    glm::mat3 toScreen{1};
    float canvasScale = 1;  // game-area pixels per canvas unit, before any element's own scale
    // The screen's safe area in the same units as `min`..`max`, on each axis over which this
    // frame stretches all the way from its canvas; -/+kNoEdge on an axis where it does not.
    glm::vec2 safeMin{-kNoEdge}, safeMax{kNoEdge};

    glm::vec2 size() const { return max - min; }
    glm::vec2 ToScreen(glm::vec2 local) const;
    // The inverse map; a collapsed frame (scale 0) maps every point to its rectangle's centre.
    glm::vec2 FromScreen(glm::vec2 screen) const;
    // Whether a screen point falls on the rectangle (edges included).
    bool Contains(glm::vec2 screen) const;
    glm::vec2 ScreenCenter() const { return ToScreen((min + max) * 0.5f); }
};

}  // namespace vx
