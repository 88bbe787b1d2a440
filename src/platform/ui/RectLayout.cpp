/*
 * Turns anchors, offsets and transforms into frames: a rectangle in canvas units plus a matrix to
 * screen pixels. CanvasFrame makes the root, Child derives each level from the one above, and
 * Resolve chains them for a single object. Layout changes only the rectangle and motion only the
 * matrix, so moving or turning an element never alters how its children are laid out.
 */
#include "ui/RectLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/Screen.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace vx {

namespace RectLayout {

RectFrame CanvasFrame(const Canvas& canvas, glm::vec2 screen, const Insets& safe) {
    RectFrame f;
    // Keeps the divisions below away from a zero reference size.
    const glm::vec2 ref = glm::max(canvas.referenceSize, glm::vec2(1));
    // The tighter axis sets the scale and the other one gains room. A 1080x1920 reference on a
    // 540x1200 screen gives min(0.5, 0.625) = 0.5, so the canvas is 1080x2400 units.
    const float scale = std::min(screen.x / ref.x, screen.y / ref.y);
    f.canvasScale = scale > 0 ? scale : 1;
    f.min = {0, 0};
    f.max = screen / f.canvasScale;
    f.toScreen = glm::mat3(f.canvasScale, 0, 0, 0, f.canvasScale, 0, 0, 0, 1);
    f.safeMin = glm::vec2(safe.left, safe.bottom) / f.canvasScale;
    f.safeMax = f.max - glm::vec2(safe.right, safe.top) / f.canvasScale;
    for (int k = 0; k < 2; ++k) {
        // Insets that meet leave a line across the middle of what they leave.
        if (f.safeMin[k] > f.safeMax[k])
            f.safeMin[k] = f.safeMax[k] = 0.5f * (f.safeMin[k] + f.safeMax[k]);
        // Holds the safe span within the canvas even when an inset is negative or larger than the
        // screen.
        f.safeMin[k] = std::clamp(f.safeMin[k], f.min[k], f.max[k]);
        f.safeMax[k] = std::clamp(f.safeMax[k], f.min[k], f.max[k]);
    }
    return f;
}

RectFrame Child(const RectFrame& parent, const RectTransform* rect, const Transform& t) {
    RectFrame f;
    f.canvasScale = parent.canvasScale;
    glm::vec2 pivot{0.5f};
    if (rect) {
        const glm::vec2 size = parent.size();
        for (int k = 0; k < 2; ++k) {
            float lo = parent.min[k] + size[k] * rect->anchorMin[k];
            float hi = parent.min[k] + size[k] * rect->anchorMax[k];
            // Decided for each axis on its own: a bar stretched across x but anchored at the top
            // in y passes the safe span on in x and is kept inside it in y.
            if (rect->anchorMin[k] <= 0 && rect->anchorMax[k] >= 1) {
                f.safeMin[k] = parent.safeMin[k];
                f.safeMax[k] = parent.safeMax[k];
            } else {
                // Only the anchors are clamped; offsets are added afterwards. With a parent of 0
                // to 2400, a safe top of 2300 and both anchors at 1, offsets -100 and 0 give 2200
                // to 2300.
                lo = std::clamp(lo, parent.safeMin[k], parent.safeMax[k]);
                hi = std::clamp(hi, parent.safeMin[k], parent.safeMax[k]);
            }
            f.min[k] = lo + rect->offsetMin[k];
            f.max[k] = hi + rect->offsetMax[k];
        }
        pivot = rect->pivot;
    } else {
        f.min = parent.min;
        f.max = parent.max;
        f.safeMin = parent.safeMin;
        f.safeMax = parent.safeMax;
    }
    const glm::vec2 p = f.min + (f.max - f.min) * pivot;
    const glm::vec2 move = glm::vec2(t.localPosition());
    const glm::vec2 scale = glm::vec2(t.localScale());
    // Only the turn about the view axis shows on a flat canvas.
    const glm::vec2 xAxis = glm::vec2(t.localRotation() * glm::vec3(1, 0, 0));
    const float len = glm::length(xAxis);
    // A tilt out of the plane shortens the projected axis, so it is normalised to keep the tilt
    // from shrinking the element. An axis pointing straight along z has no direction here and
    // counts as no turn.
    const glm::vec2 c = len > 1e-6f ? xAxis / len : glm::vec2(1, 0);
    // local -> parent: translate(p + move) * rotate * scale * translate(-p)
    const glm::mat3 toPivot(1, 0, 0, 0, 1, 0, -p.x, -p.y, 1);
    const glm::mat3 scaleM(scale.x, 0, 0, 0, scale.y, 0, 0, 0, 1);
    const glm::mat3 rotateM(c.x, c.y, 0, -c.y, c.x, 0, 0, 0, 1);
    const glm::mat3 back(1, 0, 0, 0, 1, 0, p.x + move.x, p.y + move.y, 1);
    f.toScreen = parent.toScreen * back * rotateM * scaleM * toPivot;
    return f;
}

glm::vec2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Insets SafeArea() {
    return Context().safeAreaInsets();
}

bool Resolve(const SceneObject& object, RectFrame& out) {
    // The chain from the outermost canvas down to the object; nothing above that canvas counts.
    constexpr int kMaxDepth = 64;
    const SceneObject* chain[kMaxDepth];
    int n = 0, root = -1;
    for (const SceneObject* o = &object; o && n < kMaxDepth; o = o->parent()) {
        chain[n] = o;
        // The climb goes on past a canvas, so the last one found, the outermost, wins.
        if (o->GetComponent<Canvas>()) root = n;
        ++n;
    }
    if (root < 0) return false;
    RectFrame f = CanvasFrame(*chain[root]->GetComponent<Canvas>(), ScreenSize(), SafeArea());
    // Runs from just below the canvas down to the object; when the object is the canvas itself,
    // the root frame is the answer.
    for (int i = root - 1; i >= 0; --i)
        f = Child(f, chain[i]->GetComponent<RectTransform>(), chain[i]->transform());
    out = f;
    return true;
}

}  // namespace RectLayout

}  // namespace vx
