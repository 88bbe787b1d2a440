/*
 * Finds the graphics under a screen point by laying out each canvas tree afresh from its root
 * frame down, the same way as drawing does. Collect gathers hits bottom first, RaycastFromCanvas
 * turns them round, and RaycastAll visits the root canvases from top to bottom, so the combined
 * list starts with the topmost hit.
 */
#include "ui/GraphicRaycaster.h"

#include <algorithm>

#include "core/Engine.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/RectLayout.h"
#include "ui/RectTransform.h"

namespace vx {

namespace {

bool Shown(const SceneObject& o) {
    return o.activeInHierarchy() && !o.isDestroyPending();
}

// Walks in draw order and appends hits bottom first.
void Collect(const SceneObject& o, const RectFrame& frame, glm::vec2 at,
             std::vector<Graphic*>& hits) {
    // A miss here does not end the walk: children are tested against their own frames and may lie
    // outside this one.
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->raycastTarget && g->isActiveAndEnabled() && frame.Contains(at))
            hits.push_back(g);
    }
    for (const Transform* child : o.transform().children()) {
        const SceneObject& co = child->object();
        if (!Shown(co)) continue;
        Collect(co, RectLayout::Child(frame, co.GetComponent<RectTransform>(), co.transform()), at,
                hits);
    }
}

void RaycastFromCanvas(const Canvas& canvas, glm::vec2 at, std::vector<Graphic*>& hits) {
    const SceneObject& o = canvas.object();
    if (!canvas.isActiveAndEnabled() || !Shown(o)) return;
    // Only this canvas's hits are reversed; those already in the list belong to canvases above it
    // and must stay in front.
    const size_t first = hits.size();
    Collect(o, RectLayout::CanvasFrame(canvas, RectLayout::ScreenSize(), RectLayout::SafeArea()),
            at, hits);
    std::reverse(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end());
}

// True for a canvas below another one. RaycastAll skips it as a root because the walk from the
// outer canvas already reaches its graphics, which would otherwise be listed twice.
bool Nested(const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

void GraphicRaycaster::Raycast(const Canvas& canvas, glm::vec2 at, std::vector<Graphic*>& hits) {
    hits.clear();
    RaycastFromCanvas(canvas, at, hits);
}

void GraphicRaycaster::RaycastAll(Engine& engine, glm::vec2 at, std::vector<Graphic*>& hits) {
    hits.clear();
    struct Root {
        int order;
        size_t index;
        const Canvas* canvas;
    };
    constexpr size_t kMaxCanvases = 32;
    Root roots[kMaxCanvases];
    size_t n = 0;
    const auto& objects = engine.objects();
    for (size_t i = 0; i < objects.size() && n < kMaxCanvases; ++i) {
        const SceneObject& o = *objects[i];
        if (!Shown(o)) continue;
        const Canvas* canvas = o.GetComponent<Canvas>();
        if (!canvas || !canvas->isActiveAndEnabled() || Nested(o)) continue;
        roots[n++] = {canvas->sortingOrder, i, canvas};
    }
    // Drawn last is hit first.
    std::sort(roots, roots + n, [](const Root& a, const Root& b) {
        // The index settles equal orders, as std::sort keeps no order of its own. Orders 0, 5, 5
        // at indexes 2, 4, 9 are visited as 9, 4, 2.
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    for (size_t k = 0; k < n; ++k) RaycastFromCanvas(*roots[k].canvas, at, hits);
}

Graphic* GraphicRaycaster::Topmost(Engine& engine, glm::vec2 at) {
    static thread_local std::vector<Graphic*> hits;
    RaycastAll(engine, at, hits);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace vx
