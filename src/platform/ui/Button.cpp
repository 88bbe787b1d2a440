/*
 * Tracks one press at a time and runs the button's listeners when it is clicked. Pressing stores
 * the resting scale, and letting go or being disabled puts it back through the same release.
 * Enabling sets the time from which presses count.
 */
#include "ui/Button.h"

#include <utility>

#include "core/Engine.h"
#include "core/SceneObject.h"

namespace vx {

void Button::AddListener(std::function<void()> listener) {
    Listener l;
    l.free = std::move(listener);
    listeners_.push_back(std::move(l));
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() &&
           object().engine().time().unscaledTime >= pressableFrom_;
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A listener may add listeners or take this button's panel away; the ones present now run.
    const Handle<Button> self(this);
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n && self && i < listeners_.size(); ++i) {
        // The function is copied before it runs, since a listener that clears or adds to the list
        // would otherwise destroy it mid-call.
        Listener& l = listeners_[i];
        if (l.free) {
            const auto f = l.free;
            f();
        } else if (Component* target = l.target.get()) {
            const auto f = l.call;
            f(*target);
        }
    }
}

void Button::OnPointerDown() {
    if (pressed_ || !IsInteractable()) return;
    pressed_ = true;
    // Taken before scaling, and once per press, so Release restores the true size.
    restScale_ = transform().localScale();
    if (pressedScale != 1) transform().SetLocalScale(restScale_ * pressedScale);
}

void Button::OnPointerUp() {
    Release();
}

void Button::OnEnable() {
    const TimeState& t = object().engine().time();
    if (hiddenInFrame_ == t.frameCount) return;  // no new appearance
    // Enabled at 10 s with 0.5 to ignore, it takes presses from 10.5 s.
    pressableFrom_ = ignorePressesFor > 0 ? t.unscaledTime + ignorePressesFor : 0;
}

void Button::OnDisable() {
    Release();
    hiddenInFrame_ = object().engine().time().frameCount;
}

void Button::Release() {
    if (!pressed_) return;
    pressed_ = false;
    if (pressedScale != 1) transform().SetLocalScale(restScale_);
}

}  // namespace vx
