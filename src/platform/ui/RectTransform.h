#pragma once

#include <glm/vec2.hpp>

#include "core/Component.h"

namespace vx {

// The rectangle of a UI element inside its parent's rectangle: anchors as fractions of the
// parent, offsets in canvas units from the anchors, and a pivot. Position, rotation and scale of
// the object's transform apply on top (local position moves the rectangle in canvas units).
class RectTransform : public ComponentOf<RectTransform> {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 offsetMin{-50, -50};
    glm::vec2 offsetMax{50, 50};
    glm::vec2 pivot{0.5f, 0.5f};

    // Places the rectangle by size around an anchored position (both anchors at `anchor`).
    void Place(glm::vec2 anchor, glm::vec2 anchoredPosition, glm::vec2 size) {
        anchorMin = anchorMax = anchor;
        offsetMin = anchoredPosition - size * pivot;
        offsetMax = anchoredPosition + size * (glm::vec2(1) - pivot);
    }
    // Stretches over the parent with the given insets.
    void Stretch(glm::vec2 insetMin = {0, 0}, glm::vec2 insetMax = {0, 0}) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        offsetMin = insetMin;
        offsetMax = -insetMax;
    }
    glm::vec2 anchoredPosition() const { return offsetMin + (offsetMax - offsetMin) * pivot; }
    // Moves the rectangle so that its pivot sits at `position` from the anchors; size kept.
    void SetAnchoredPosition(glm::vec2 position) {
        const glm::vec2 shift = position - anchoredPosition();
        offsetMin += shift;
        offsetMax += shift;
    }
    // The size beyond the anchors' own span (the whole size when both anchors coincide).
    glm::vec2 sizeDelta() const { return offsetMax - offsetMin; }
};

}  // namespace vx
