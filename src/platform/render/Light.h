#pragma once

#include "core/Component.h"
#include "render/Color.h"

namespace vx {

// The sun: a directional light shining along its object's forward axis.
class Light : public ComponentOf<Light> {
  public:
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 1;
    float ambient = 0.45f;  // how much of the colour reaches faces turned away
};

}  // namespace vx
