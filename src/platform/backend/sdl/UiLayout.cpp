/*
 * Computes UI frames, each a rectangle in canvas units paired with a matrix to game-area pixels.
 * CanvasFrame makes the root from the screen size, and Child derives an element's frame from its
 * parent's, so parents must be computed first.
 */
#include "sdl/UiLayout.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "core/Transform.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace vx {

glm::vec2 UiFrame::ToScreen(glm::vec2 local) const {
    return glm::vec2(toScreen * glm::vec3(local, 1));
}

namespace UiLayout {

UiFrame CanvasFrame(const Canvas& canvas, glm::vec2 screen) {
    UiFrame f;
    const glm::vec2 ref = glm::max(canvas.referenceSize, glm::vec2(1));
    const float scale = std::min(screen.x / ref.x, screen.y / ref.y);
    // A screen with no area gives 0 here; falling back to 1 keeps the division below finite. A
    // 1920x1080 screen with a 1080x1920 reference gives 0.5625, so the canvas spans about
    // 3413x1920 units.
    f.canvasScale = scale > 0 ? scale : 1;
    f.min = {0, 0};
    f.max = screen / f.canvasScale;
    f.toScreen = glm::mat3(f.canvasScale, 0, 0, 0, f.canvasScale, 0, 0, 0, 1);
    return f;
}

UiFrame Child(const UiFrame& parent, const RectTransform* rect, const Transform& t) {
    UiFrame f;
    f.canvasScale = parent.canvasScale;
    glm::vec2 pivot{0.5f};
    if (rect) {
        const glm::vec2 size = parent.size();
        // Anchors are fractions of the parent's size: across a 400-unit parent, anchors 0 and 1
        // with offsets 10 and -10 give 10 to 390.
        f.min = parent.min + size * rect->anchorMin + rect->offsetMin;
        f.max = parent.min + size * rect->anchorMax + rect->offsetMax;
        pivot = rect->pivot;
    } else {
        f.min = parent.min;
        f.max = parent.max;
    }
    const glm::vec2 p = f.min + (f.max - f.min) * pivot;
    const glm::vec2 move = glm::vec2(t.localPosition());
    const glm::vec2 scale = glm::vec2(t.localScale());
    // Only the turn about the view axis shows on a flat canvas.
    const glm::quat q = t.localRotation();
    const glm::vec2 xAxis = glm::vec2(q * glm::vec3(1, 0, 0));
    const float len = glm::length(xAxis);
    // Tilting out of the plane shortens the projected axis; normalising keeps that from shrinking
    // the element, and an edge-on axis counts as unturned.
    const glm::vec2 c = len > 1e-6f ? xAxis / len : glm::vec2(1, 0);
    // local -> parent: translate(p + move) * rotate * scale * translate(-p)
    const glm::mat3 toPivot(1, 0, 0, 0, 1, 0, -p.x, -p.y, 1);
    const glm::mat3 scaleM(scale.x, 0, 0, 0, scale.y, 0, 0, 0, 1);
    const glm::mat3 rotateM(c.x, c.y, 0, -c.y, c.x, 0, 0, 0, 1);
    const glm::mat3 back(1, 0, 0, 0, 1, 0, p.x + move.x, p.y + move.y, 1);
    f.toScreen = parent.toScreen * back * rotateM * scaleM * toPivot;
    return f;
}

}  // namespace UiLayout

}  // namespace vx
