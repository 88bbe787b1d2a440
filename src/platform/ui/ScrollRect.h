#pragma once

#include <glm/vec2.hpp>

#include "core/Component.h"
#include "core/Handle.h"

namespace vx {

class RectTransform;

// A drag-scroll area: dragging on it moves `content` (its anchored position) with the pointer,
// without limits and without an elastic pull at the ends; on release the content glides on with
// the drag's velocity, slowing down by `decelerationRate` per second. The event system starts a
// drag once the pointer has moved a few pixels from where it was pressed on the area.
class ScrollRect : public ComponentOf<ScrollRect> {
  public:
    Handle<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the velocity left after one second
    glm::vec2 velocity{0};            // canvas units per second

    bool isDragging() const { return dragging_; }

    // The event system's calls, with pointer positions in screen pixels.
    void OnBeginDrag(glm::vec2 screenPosition);
    void OnDrag(glm::vec2 screenPosition);
    void OnEndDrag();

    void OnAfterUpdate() override;
    void OnDisable() override;

  private:
    bool PointerInContentSpace(glm::vec2 screen, glm::vec2& out) const;

    bool dragging_ = false;
    glm::vec2 pointerStart_{0};  // in the content's parent units
    glm::vec2 contentStart_{0};
    glm::vec2 previous_{0};  // the content's anchored position at the last update
    bool hasPrevious_ = false;
};

}  // namespace vx
