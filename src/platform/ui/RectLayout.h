#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "render/RectFrame.h"

namespace vx {

class Canvas;
class RectTransform;
class SceneObject;
class Transform;

// How rectangles resolve, from the canvas down: anchors as fractions of the parent rectangle,
// offsets in canvas units from the anchors, then the transform's local position (canvas units),
// its turn about z and its scale, both about the pivot. An object without a RectTransform fills
// its parent. The renderer draws with the same rules.
namespace RectLayout {

// The root frame of a canvas: its reference size scaled to fit `screenSize` keeping the aspect,
// and grown along the free axis so that the canvas covers the whole area.
RectFrame CanvasFrame(const Canvas& canvas, glm::vec2 screenSize);
RectFrame Child(const RectFrame& parent, const RectTransform* rect, const Transform& transform);

// The game area's size in pixels (Screen::width(), Screen::height()).
glm::vec2 ScreenSize();

// The frame of `object` under the outermost canvas above it (or on it), on the current game
// area. False when no canvas is found.
bool Resolve(const SceneObject& object, RectFrame& out);

}  // namespace RectLayout

}  // namespace vx
