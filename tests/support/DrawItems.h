#pragma once

#include <glm/vec2.hpp>

#include "render/Color.h"
#include "render/DrawItem.h"

namespace vx::test {

// A flat quad of the UI pass over [min, max] in screen pixels: the smallest item the damage
// tests script a frame with.
inline DrawItem Quad(glm::vec2 min, glm::vec2 max, Color color = Color(1)) {
    DrawItem it;
    it.kind = DrawKind::UiQuad;
    it.pass = DrawPass::Ui;
    it.color = color;
    it.frame.min = min;
    it.frame.max = max;
    return it;
}

}  // namespace vx::test
