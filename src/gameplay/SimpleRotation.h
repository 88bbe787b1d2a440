#pragma once

#include "core/Component.h"

// Spins its object about its own z axis.
class SimpleRotation : public vx::ComponentOf<SimpleRotation> {
  public:
    float rotationSpeed = 20;  // degrees per second

    void OnFrame() override;
};
