/*
 * Builds a horizontal carousel and runs it frame by frame. Create makes the objects, OnFirstFrame
 * spaces the items, and OnFrame measures each item against the holder's centre, selects one,
 * scales the items and pulls the strip. The pull reads minItemNum, which the selection loop sets,
 * so measuring, selecting and pulling must stay in that order. GlideTo only records a target
 * index; OnFrame does the moving and clears the target on arrival or when a drag begins.
 */
#include "economy/ScrollRectSnap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Engine.h"
#include "core/Input.h"
#include "core/Time.h"
#include "ui/GraphicRaycaster.h"
#include "ui/Image.h"
#include "ui/RectLayout.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"

namespace {

constexpr float kScaleSpeed = 20;  // interpolation factor per second of the items' scale
constexpr float kSnapSpeed = 10;   // and of the strip's glide

// Reaches `to` exactly once `t` is 1, so a long frame lands instead of overshooting.
glm::vec3 Towards(const glm::vec3& from, const glm::vec3& to, float t) {
    return {std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t), std::lerp(from.z, to.z, t)};
}

// The share of the remaining way to cover in this frame: at speed 10 a frame of 0.02 s gives 0.2,
// and a frame of 0.1 s or longer gives 1, which lands on the target.
float Factor(float speed) {
    return std::clamp(vx::Time::deltaTime() * speed, 0.0f, 1.0f);
}

// The item's place inside the strip: its anchored position, or its local position when it has
// no rectangle.
glm::vec2 PlaceOf(const vx::SceneObject& o) {
    if (const vx::RectTransform* r = o.GetComponent<vx::RectTransform>())
        return r->anchoredPosition();
    return glm::vec2(o.transform().localPosition());
}

}  // namespace

// Members are listed by hand, leaving out the events and the hit buffer. A field added to the
// class must be added here too, or a copy gets its default.
ScrollRectSnap::ScrollRectSnap(const ScrollRectSnap& o)
    : ComponentOf(o),
      scrollPanel(o.scrollPanel),
      items(o.items),
      padding(o.padding),
      selectedSize(o.selectedSize),
      alwaysInFocus(o.alwaysInFocus),
      isFocus(o.isFocus),
      distance(o.distance),
      isDragging(o.isDragging),
      itemDistance(o.itemDistance),
      minItemNum(o.minItemNum),
      glideTarget(o.glideTarget),
      lastSelectedItem(o.lastSelectedItem) {}

ScrollRectSnap* ScrollRectSnap::Create(std::span<const vx::Handle<vx::SceneObject>> templates,
                                       vx::SceneObject& canvas, const glm::vec3& itemHolderSize) {
    vx::Engine& engine = canvas.engine();

    vx::SceneObject* holder = engine.Create("ItemHolder", &canvas);
    holder->transform().SetLocalPosition(glm::vec3(0));
    holder->transform().SetLocalScale(itemHolderSize);

    // Made under the canvas and then moved keeping its world scale, so the holder's scale
    // shapes only the touch area and never shrinks the strip.
    vx::SceneObject* panel = engine.Create("ScrollPanel", &canvas);
    panel->transform().SetLocalScale(glm::vec3(1));
    // Keeping the world scale gives the strip the inverse of the holder's: under a holder scaled
    // 0.4 in y, its local y scale becomes 2.5.
    panel->SetParent(holder, true);
    panel->transform().SetLocalPosition(glm::vec3(0));

    std::vector<vx::Handle<vx::SceneObject>> copies;
    copies.reserve(templates.size());
    for (const vx::Handle<vx::SceneObject>& t : templates) {
        vx::SceneObject* original = t.get();
        if (!original) {
            // The empty slot keeps later indexes equal to the templates' own; an item's place and
            // the strip's target are both computed from the index.
            copies.emplace_back();
            continue;
        }
        vx::SceneObject* copy = engine.Copy(*original, panel);
        // The purchase manager checks ownership and finds items by object name, so the copy must
        // carry the template's name.
        copy->SetName(original->name());
        copy->transform().SetLocalScale(glm::vec3(1));
        copy->transform().SetLocalPosition(glm::vec3(0));
        copies.emplace_back(copy);
    }

    holder->AddComponent<vx::RectTransform>()->Stretch();
    auto* panelRect = panel->AddComponent<vx::RectTransform>();
    panelRect->anchorMin = panelRect->anchorMax = {0.5f, 0.5f};

    auto* scroll = holder->AddComponent<vx::ScrollRect>();
    scroll->content = panelRect;
    scroll->horizontal = true;
    scroll->vertical = false;

    auto* touchArea = holder->AddComponent<vx::Image>();
    // Fully transparent but still a raycast target: TestFocus looks for a hit on this very object
    // to tell a press on the carousel.
    touchArea->color.a = 0;
    touchArea->raycastTarget = true;

    auto* snap = holder->AddComponent<ScrollRectSnap>();
    snap->scrollPanel = panelRect;
    snap->items = std::move(copies);
    return snap;
}

void ScrollRectSnap::OnFirstFrame() {
    const size_t count = items.size();
    // Item 0 keeps its place and the others are set by index: with padding.x 230 they land at 230,
    // 460 and so on. The x is replaced, while the y step is added to the y the item already had.
    for (size_t i = 1; i < count; ++i) {
        vx::SceneObject* item = items[i].get();
        if (!item) continue;
        const float k = static_cast<float>(i);
        if (auto* r = item->GetComponent<vx::RectTransform>()) {
            const glm::vec2 a = r->anchoredPosition();
            r->SetAnchoredPosition({k * padding.x, k * padding.y + a.y});
        } else {
            const glm::vec3 p = item->transform().localPosition();
            item->transform().SetLocalPosition({k * padding.x, k * padding.y + p.y, 0});
        }
    }
    if (OnInitialized.hasSubscribers()) OnInitialized.Raise();
    // OnFrame handles no more items than this list has entries, so an item appended later is not
    // measured, scaled or selected until the list grows too.
    distance.assign(count, 0.0f);
    // A press on many stacked elements still finds room.
    hits_.reserve(32);
    // With fewer than two items the spacing stays 0, and the strip is pulled to x 0.
    itemDistance = 0;
    if (count >= 2 && items[0] && items[1])
        itemDistance = static_cast<int>(std::abs(PlaceOf(*items[1]).x - PlaceOf(*items[0]).x));
}

void ScrollRectSnap::TestFocus() {
    const vx::InputState& in = object().engine().input();
    const bool pressed = in.pointerPressed();
    if (pressed) {
        vx::GraphicRaycaster::RaycastAll(object().engine(), in.pointerPosition(), hits_);
        for (const vx::Graphic* g : hits_) {
            if (&g->object() != &object()) continue;
            if (OnPanelSelect.hasSubscribers()) {
                // Forgetting the last item makes the selection loop later in this frame report the
                // selected item through OnSelect again, even if it has not changed.
                lastSelectedItem = nullptr;
                OnPanelSelect.Raise();
            }
            return;
        }
    }
    if (alwaysInFocus) return;
    isFocus = pressed && !hits_.empty();
}

// Takes the pivot's screen position and divides it by the canvas scale, so a pivot at 600 pixels
// under a scale of 2 reads 300. On failure x is left as it was.
bool ScrollRectSnap::CanvasX(const vx::SceneObject& o, float& x) {
    vx::RectFrame f;
    if (!vx::RectLayout::Resolve(o, f)) return false;
    const vx::RectTransform* r = o.GetComponent<vx::RectTransform>();
    const glm::vec2 pivot = r ? r->pivot : glm::vec2(0.5f);
    // The pivot stays put while the item's scale changes; with the usual centred pivot it is the
    // rectangle's centre.
    x = f.ToScreen(f.min + (f.max - f.min) * pivot).x / f.canvasScale;
    return true;
}

void ScrollRectSnap::GlideTo(int index) {
    // An index out of range is ignored, and a glide already running keeps its target.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    glideTarget = index;
    // The strip no longer coasts on a fling.
    if (auto* scroll = object().GetComponent<vx::ScrollRect>()) scroll->velocity = glm::vec2(0);
}

void ScrollRectSnap::OnFrame() {
    TestFocus();

    const size_t count = std::min(items.size(), distance.size());
    float centre = 0;
    const bool placed = CanvasX(object(), centre);
    for (size_t i = 0; i < count; ++i) {
        float x = 0;
        const vx::SceneObject* item = items[i].get();
        // Infinity keeps an empty or unplaced item from being the nearest while any other item can
        // be measured.
        distance[i] = placed && item && CanvasX(*item, x) ? std::abs(centre - x)
                                                          : std::numeric_limits<float>::infinity();
    }
    float min = 0;
    if (count > 0) min = *std::min_element(distance.begin(), distance.begin() + count);
    // Done before the selection loop, so that once a drag ends the glide the nearest item is
    // chosen in the same frame.
    if (glideTarget >= 0) {
        const auto* scroll = object().GetComponent<vx::ScrollRect>();
        if ((scroll && scroll->isDragging()) || static_cast<size_t>(glideTarget) >= count)
            glideTarget = -1;
    }

    const float scaleStep = Factor(kScaleSpeed);
    const glm::vec3 grown(selectedSize);
    for (size_t i = 0; i < count; ++i) {
        vx::SceneObject* item = items[i].get();
        if (!item) continue;
        vx::Transform& t = item->transform();
        // The minimum was copied from this same list, so exact float equality does find the
        // nearest item.
        const bool selected =
            glideTarget >= 0 ? static_cast<int>(i) == glideTarget : distance[i] == min;
        if (selected && isFocus) {
            minItemNum = static_cast<int>(i);
            t.SetLocalScale(Towards(t.localScale(), grown, scaleStep));
            // The last item is recorded only when someone listens, so a late subscriber still
            // hears of the current selection. It is stored before the event is raised, so handlers
            // already see the new value.
            if (OnSelect.hasSubscribers() && lastSelectedItem.get() != item) {
                lastSelectedItem = item;
                OnSelect.Raise(*item);
            }
        } else {
            t.SetLocalScale(Towards(t.localScale(), glm::vec3(1), scaleStep));
            if (OnDeselect.hasSubscribers()) OnDeselect.Raise(*item);
        }
    }

    // This is the flag of BeginDrag and EndDrag, not the scroll area's own drag state, which ends
    // a glide above.
    if (isDragging) return;
    vx::RectTransform* panel = scrollPanel.get();
    if (!panel) return;
    // With a spacing of 230 and item 3 selected the target is -690; from -460, a step of 0.2 moves
    // the strip to -506. The steps shrink on the way, so a glide counts as finished within half a
    // unit.
    const float target = static_cast<float>(-(itemDistance * minItemNum));
    const glm::vec2 at = panel->anchoredPosition();
    const float x = std::lerp(at.x, target, Factor(kSnapSpeed));
    panel->SetAnchoredPosition({x, at.y});
    // Arrived: the target is the nearest item now.
    if (glideTarget >= 0 && std::abs(x - target) < 0.5f) glideTarget = -1;
}
