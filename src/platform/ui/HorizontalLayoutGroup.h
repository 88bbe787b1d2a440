#pragma once

#include "core/Component.h"

namespace vx {

// Lines up the active children that carry a RectTransform in a row, in child order, centred on
// the group's own centre with `spacing` canvas units between neighbours; each child keeps its
// size and its vertical place. Hidden children leave no gap. Applied after every frame's updates.
class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup> {
  public:
    float spacing = 0;

    // Places the children now.
    void Arrange();
    void OnAfterUpdate() override { Arrange(); }
};

}  // namespace vx
