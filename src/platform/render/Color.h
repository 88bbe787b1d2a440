#pragma once

#include <glm/vec4.hpp>

namespace vx {

// Linear r, g, b, a; on-screen values lie in [0, 1] but nothing clamps them.
using Color = glm::vec4;

inline Color LerpColor(const Color& a, const Color& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}

}  // namespace vx
