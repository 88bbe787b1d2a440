#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"

// The root of one platform set: its length along local z, the side its lane change goes to, and
// its platforms, the last one being the furthest ahead. Every set has at least one platform.
class PlatformSet : public vx::ComponentOf<PlatformSet> {
  public:
    float size = 0;
    bool isRight = true;
    std::vector<vx::Handle<vx::SceneObject>> platforms;
    glm::vec3 initalPosition{0};
};
