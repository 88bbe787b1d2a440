#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"

namespace vx {

// A pressable UI element. A click is a press and a release over the button, both reaching it
// through the UI hit test (the event system finds the button on the graphic hit or on one of its
// parents). A click runs the onClick listeners in the order they were added, while the button is
// interactable and active.
//
// A listener bound to a component keeps it by handle, so a button copied with its template calls
// the copy's component, not the template's.
class Button : public ComponentOf<Button> {
  public:
    bool interactable = true;
    // The local scale factor while the pointer holds the button down (1: no change).
    float pressedScale = 1;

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

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Runs the listeners when the button is interactable. A listener whose component is gone is
    // skipped.
    void Click();

    // The event system's calls.
    void OnPointerDown();
    void OnPointerUp();
    bool isPressed() const { return pressed_; }

    void OnDisable() override;

  private:
    struct Listener {
        Handle<Component> target;  // empty for a free listener
        std::function<void(Component&)> call;
        std::function<void()> free;
    };
    void Release();

    std::vector<Listener> listeners_;
    bool pressed_ = false;
    glm::vec3 restScale_{1};
};

}  // namespace vx
