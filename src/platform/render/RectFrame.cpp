/*
 * Converts points between a frame's canvas units and screen pixels, and hit-tests in local units,
 * so that a rotated frame needs only a range check.
 */
#include "render/RectFrame.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/vec3.hpp>

namespace vx {

glm::vec2 RectFrame::ToScreen(glm::vec2 local) const {
    return glm::vec2(toScreen * glm::vec3(local, 1));
}

glm::vec2 RectFrame::FromScreen(glm::vec2 screen) const {
    const float det = glm::determinant(toScreen);
    if (std::abs(det) < 1e-12f) return (min + max) * 0.5f;
    return glm::vec2(glm::inverse(toScreen) * glm::vec3(screen, 1));
}

bool RectFrame::Contains(glm::vec2 screen) const {
    // FromScreen would answer the centre here, so a collapsed frame would catch every point.
    if (std::abs(glm::determinant(toScreen)) < 1e-12f) return false;
    const glm::vec2 p = FromScreen(screen);
    const glm::vec2 lo = glm::min(min, max), hi = glm::max(min, max);
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

}  // namespace vx
