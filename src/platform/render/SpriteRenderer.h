#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "render/Color.h"
#include "render/PictureId.h"

namespace vx {

// A flat picture in the 3D scene (the pickups' shadows), lying in the object's x-y plane, or in
// its x-z plane when `horizontal`; `offset` moves it from the object's origin in object space.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
  public:
    PictureId sprite = PictureId::Shadow;  // None draws a plain quad in the colour
    Color color{1};
    glm::vec2 size{1, 1};
    int sortingOrder = 0;
    bool horizontal = false;
    glm::vec3 offset{0};
};

}  // namespace vx
