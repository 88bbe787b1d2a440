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

RectFrame CanvasFrame(const Canvas& canvas, glm::vec2 screen) {
    RectFrame f;
    const glm::vec2 ref = glm::max(canvas.referenceSize, glm::vec2(1));
    const float scale = std::min(screen.x / ref.x, screen.y / ref.y);
    f.canvasScale = scale > 0 ? scale : 1;
    f.min = {0, 0};
    f.max = screen / f.canvasScale;
    f.toScreen = glm::mat3(f.canvasScale, 0, 0, 0, f.canvasScale, 0, 0, 0, 1);
    return f;
}

RectFrame Child(const RectFrame& parent, const RectTransform* rect, const Transform& t) {
    RectFrame f;
    f.canvasScale = parent.canvasScale;
    glm::vec2 pivot{0.5f};
    if (rect) {
        const glm::vec2 size = parent.size();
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
    const glm::vec2 xAxis = glm::vec2(t.localRotation() * glm::vec3(1, 0, 0));
    const float len = glm::length(xAxis);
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

bool Resolve(const SceneObject& object, RectFrame& out) {
    // The chain from the outermost canvas down to the object; nothing above that canvas counts.
    constexpr int kMaxDepth = 64;
    const SceneObject* chain[kMaxDepth];
    int n = 0, root = -1;
    for (const SceneObject* o = &object; o && n < kMaxDepth; o = o->parent()) {
        chain[n] = o;
        if (o->GetComponent<Canvas>()) root = n;
        ++n;
    }
    if (root < 0) return false;
    RectFrame f = CanvasFrame(*chain[root]->GetComponent<Canvas>(), ScreenSize());
    for (int i = root - 1; i >= 0; --i)
        f = Child(f, chain[i]->GetComponent<RectTransform>(), chain[i]->transform());
    out = f;
    return true;
}

}  // namespace RectLayout

}  // namespace vx
