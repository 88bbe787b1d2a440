#pragma once

#include "core/Component.h"

// Spins its object about its own z axis.
class ZRotation : public vx::ComponentOf<ZRotation> {
  public:
    float rotationSpeed = 20;  // degrees per second

    void OnFrame() override;
};
