#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

namespace vx {

class Canvas;
class RectTransform;
class Transform;

// A UI element's rectangle in its own canvas units and the map from those units to game-area
// pixels (bottom-left origin). Children are laid out inside `min`..`max` and inherit `toScreen`.
struct UiFrame {
    glm::vec2 min{0}, max{0};
    glm::mat3 toScreen{1};
    float canvasScale = 1;  // game-area pixels per canvas unit, before any element's own scale

    glm::vec2 size() const { return max - min; }
    glm::vec2 ToScreen(glm::vec2 local) const;
};

namespace UiLayout {

// The root frame of a canvas: the reference size scaled to fit the game area, keeping its
// aspect, and grown along the free axis so the canvas covers the whole area.
UiFrame CanvasFrame(const Canvas& canvas, glm::vec2 screenSize);

// The frame of an element inside `parent`: anchors and offsets of `rect` (no rect transform
// fills the parent), then the transform's local position (canvas units), rotation about z and
// scale, both about the pivot.
UiFrame Child(const UiFrame& parent, const RectTransform* rect, const Transform& transform);

}  // namespace UiLayout

}  // namespace vx
