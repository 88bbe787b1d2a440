#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"

namespace vx {

// A pressable UI element. A click is a press and a release over the button, both reaching it
// through the UI hit test (the event system finds the button on the graphic hit or on one of its
// parents). A click runs the onClick listeners in the order they were added, while the button is
// interactable and active. A button may let presses pass it by for a moment after it appears
// (`ignorePressesFor`), so that taps meant for what was on screen before do not land on it.
//
// A listener bound to a component keeps it by handle, so a button copied with its template calls
// the copy's component, not the template's.
class Button : public ComponentOf<Button> {
  public:
    bool interactable = true;
    // The local scale factor while the pointer holds the button down (1: no change).
    float pressedScale = 1;
    // Seconds of unscaled time after the button is enabled during which a press does not reach
    // it (0: none). Hidden and shown again within one frame, it keeps the time it had.
    float ignorePressesFor = 0;

    void AddListener(std::function<void()> listener);
    template <class T>
    void AddListener(T* target, void (T::*method)()) {
        Listener l;
        l.target = target;
        l.call = [method](Component& c) { (static_cast<T&>(c).*method)(); };
        listeners_.push_back(std::move(l));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // A press now would reach it: interactable, active and past its first `ignorePressesFor`
    // seconds on screen.
    bool IsInteractable() const;
    // Runs the listeners when the button is interactable and active (a click ends a press that
    // the button took, so its moment of ignoring presses is not asked again). A listener whose
    // component is gone is skipped.
    void Click();

    // The event system's calls.
    void OnPointerDown();
    void OnPointerUp();
    bool isPressed() const { return pressed_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Listener {
        Handle<Component> target;  // empty for a free listener
        std::function<void(Component&)> call;
        std::function<void()> free;
    };
    void Release();

    std::vector<Listener> listeners_;
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

    bool pressed_ = false;
    glm::vec3 restScale_{1};
    double pressableFrom_ = 0;  // unscaled time
    uint64_t hiddenInFrame_ = kNever;
};

}  // namespace vx
