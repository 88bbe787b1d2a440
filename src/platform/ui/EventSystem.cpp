/*
 * Carries one press from start to end: OnFrame reads the pointer, Press remembers the button and
 * the scroll area under it, enough movement turns the press into a drag, and Release clicks or
 * merely lets go. A button inside a scroll area holds both targets at once, and a drag that begins
 * rules the click out. Press and Release both pass through Cancel, which clears the state they
 * share.
 */
#include "ui/EventSystem.h"

#include <glm/geometric.hpp>

#include "core/Engine.h"
#include "ui/Button.h"
#include "ui/Graphic.h"
#include "ui/GraphicRaycaster.h"
#include "ui/ScrollRect.h"

namespace vx {

namespace {

template <class T>
T* InParents(SceneObject* o) {
    for (; o; o = o->parent())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    return Context().eventSystem().get();
}

void EventSystem::OnWake() {
    RegisterInstance(Context().eventSystem(), this);
}

Button* EventSystem::pressedButton() const {
    return pressed_.get();
}

void EventSystem::OnDisable() {
    Cancel();
}

void EventSystem::OnDestroy() {
    if (current() == this) Context().eventSystem() = nullptr;
}

Button* EventSystem::ButtonAt(Engine& engine, glm::vec2 at) {
    Graphic* g = GraphicRaycaster::Topmost(engine, at);
    return g ? InParents<Button>(&g->object()) : nullptr;
}

void EventSystem::OnFrame() {
    const InputState& in = object().engine().input();
    const glm::vec2 at = in.pointerPosition();
    if (in.pointerPressed()) Press(at);
    if (ScrollRect* s = scroll_.get()) {
        // The release frame counts too, so a quick flick that first reaches the threshold there
        // scrolls and does not click. With a threshold of 10, a move of (6, 8) is just enough.
        if (!dragging_ && (in.pointerHeld() || in.pointerReleased()) &&
            glm::distance(at, pressPosition_) >= dragThreshold) {
            dragging_ = true;
            eligibleForClick_ = false;
            // Starting from the press point keeps the distance covered before the threshold.
            s->OnBeginDrag(pressPosition_);
        }
        if (dragging_) s->OnDrag(at);
    }
    if (in.pointerReleased()) Release(at);
}

void EventSystem::Press(glm::vec2 at) {
    Cancel();
    pressPosition_ = at;
    Graphic* g = GraphicRaycaster::Topmost(object().engine(), at);
    if (!g) return;
    if (Button* b = InParents<Button>(&g->object()); b && b->IsInteractable()) {
        pressed_ = b;
        eligibleForClick_ = true;
        // The press is the UI's, whenever its release comes: the game reads no tap from it.
        object().engine().input().TakePress();
        b->OnPointerDown();
    }
    if (ScrollRect* s = InParents<ScrollRect>(&g->object()); s && s->isActiveAndEnabled())
        scroll_ = s;
}

void EventSystem::Release(glm::vec2 at) {
    // Taken before Cancel clears the press. The click comes last, so a handler that disables this
    // component finds nothing left to cancel.
    const Handle<Button> target = eligibleForClick_ ? pressed_ : Handle<Button>();
    const bool over = target && ButtonAt(object().engine(), at) == target.get();
    Cancel();
    if (!over) return;
    if (Button* b = target.get()) b->Click();
}

void EventSystem::Cancel() {
    if (Button* b = pressed_.get()) b->OnPointerUp();
    if (ScrollRect* s = scroll_.get(); s && dragging_) s->OnEndDrag();
    pressed_ = nullptr;
    scroll_ = nullptr;
    dragging_ = false;
    eligibleForClick_ = false;
}

}  // namespace vx
