#pragma once

#include <glm/vec2.hpp>

#include "render/Color.h"
#include "sdl/GlApi.h"
#include "sdl/QuadBatch.h"
#include "ui/RectLayout.h"

namespace vx {

// The UI's shapes as quads of a batch, in game-area pixels: each shape counts as one quad.

// The rectangle from `min` to `max` of the frame, shifted by `shift` pixels; `radius` (in the
// frame's units) rounds its corners where `shape` is Rounded.
void AddUiQuad(QuadBatch& batch, const RectFrame& frame, glm::vec2 min, glm::vec2 max,
               const Color& color, glm::vec2 uvMin, glm::vec2 uvMax, float radius, glm::vec2 shift,
               QuadShape shape);
// The disc picture `texture` over the frame.
void AddDisc(QuadBatch& batch, const RectFrame& frame, GLuint texture, const Color& color);
// False when the box has no size and nothing was added.
bool AddRoundedBox(QuadBatch& batch, const RectFrame& frame, glm::vec2 half, float radius,
                   float edge, const Color& color);

}  // namespace vx
