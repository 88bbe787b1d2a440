#pragma once

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "render/Color.h"

namespace vx::test {

// The measures a reader's eye goes by: WCAG relative luminance and contrast ratio, CIE L*a*b*
// distance (1976), and colours laid over one another as the screen blends them.

inline float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline float Luminance(const Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

inline float ContrastRatio(const Color& a, const Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// `top` with its alpha over an opaque `under`, blended as the frame buffer does.
inline Color Over(const Color& top, const Color& under) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return Color(top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
                 top.b * a + under.b * (1 - a), 1);
}

inline glm::vec3 Lab(const Color& c) {
    const float r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Colour distance: about 2 is just seen side by side; 40 and more are plainly different colours.
inline float DeltaE(const Color& a, const Color& b) {
    return glm::distance(Lab(a), Lab(b));
}

}  // namespace vx::test
