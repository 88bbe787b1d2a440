#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "core/Component.h"
#include "core/Handle.h"

namespace vx {

class Button;
class Engine;
class Graphic;
class ScrollRect;

// Turns this frame's pointer input into UI events: a press on a button and a release over the
// same button click it; a press on a drag-scroll area followed by a move of `dragThreshold`
// pixels or more drags it, and a drag never ends in a click. The element pressed is the topmost
// hit graphic's object or the nearest parent with a button (or a scroll area). A press and a
// release in the same frame make a click too. A press that reaches an interactable button is
// taken (InputState::pressTaken), so the game never reads it as a tap of its own. Runs in unscaled
// time, so dialogs work while the game clock is stopped.
class EventSystem : public ComponentOf<EventSystem> {
  public:
    // The first event system to wake, kept in the engine context.
    static EventSystem* current();

    float dragThreshold = 10;  // pixels

    void OnWake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFrame() override;

    // The button now held down, if any.
    Button* pressedButton() const;

    // The button that a press at `screenPosition` would reach, or null.
    static Button* ButtonAt(Engine& engine, glm::vec2 screenPosition);

  private:
    void Press(glm::vec2 at);
    void Release(glm::vec2 at);
    void Cancel();

    Handle<Button> pressed_;
    Handle<ScrollRect> scroll_;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    glm::vec2 pressPosition_{0};
};

}  // namespace vx
