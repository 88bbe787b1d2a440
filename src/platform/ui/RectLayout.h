#pragma once

#include <limits>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "core/Insets.h"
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
//
// The safe area: what stretches over an axis from the canvas down (anchors 0 and 1: a backdrop,
// a dimming, a panel's group) covers the whole screen on it, and the first element below that
// is anchored anywhere else on that axis has its anchors kept inside the screen's safe area
// (a top bar below a notch, bottom buttons above a home indicator; a centred dialog does not
// move). What lies inside that element lays out inside it as it is, so a scrolled strip's items
// keep their places. Motion (a transform's position, turn and scale) applies after the layout
// and does not change it.
namespace RectLayout {

// The root frame of a canvas: its reference size scaled to fit `screenSize` keeping the aspect,
// and grown along the free axis so that the canvas covers the whole area. `safeArea` is the
// screen's insets in game-area pixels (EngineContext::safeAreaInsets()).
RectFrame CanvasFrame(const Canvas& canvas, glm::vec2 screenSize, const Insets& safeArea = {});
RectFrame Child(const RectFrame& parent, const RectTransform* rect, const Transform& transform);

// The game area's size in pixels (Screen::width(), Screen::height()).
glm::vec2 ScreenSize();
// The insets of the game area's safe area, in its pixels (Context().safeAreaInsets()).
Insets SafeArea();

// The frame of `object` under the outermost canvas above it (or on it), on the current game
// area and its safe area. False when no canvas is found.
bool Resolve(const SceneObject& object, RectFrame& out);

}  // namespace RectLayout

}  // namespace vx
