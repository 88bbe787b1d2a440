#pragma once

#include <glm/vec2.hpp>

#include "core/Component.h"

namespace vx {

// The root of a UI tree. Its reference size is scaled to fit the screen, keeping the aspect.
class Canvas : public ComponentOf<Canvas> {
  public:
    glm::vec2 referenceSize{720, 1280};
    int sortingOrder = 0;
};

}  // namespace vx
