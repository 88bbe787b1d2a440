/*
 * Places children in two passes: the first sums the widths and gaps, the second walks from the
 * left end of that total, so both must skip the same children. Widths 100 and 60 with spacing 20
 * total 180, so with centred pivots they sit at -40 and 60.
 */
#include "ui/HorizontalLayoutGroup.h"

#include "core/SceneObject.h"
#include "ui/RectTransform.h"

namespace vx {

void HorizontalLayoutGroup::Arrange() {
    float total = 0;
    int count = 0;
    for (Transform* c : transform().children()) {
        const SceneObject& o = c->object();
        const RectTransform* r = o.GetComponent<RectTransform>();
        if (!r || !o.activeSelf()) continue;
        total += r->sizeDelta().x;
        ++count;
    }
    if (count == 0) return;
    total += spacing * static_cast<float>(count - 1);
    float left = -total * 0.5f;
    for (Transform* c : transform().children()) {
        SceneObject& o = c->object();
        RectTransform* r = o.GetComponent<RectTransform>();
        if (!r || !o.activeSelf()) continue;
        const float width = r->sizeDelta().x;
        // Both anchors move to the parent's middle, so positions count from there and sizeDelta is
        // the full width.
        r->anchorMin.x = r->anchorMax.x = 0.5f;
        glm::vec2 p = r->anchoredPosition();
        p.x = left + width * r->pivot.x;
        r->SetAnchoredPosition(p);
        left += width + spacing;
    }
}

}  // namespace vx
