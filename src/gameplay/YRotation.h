#pragma once

#include "core/Component.h"

// Spins its object about its own y axis.
class YRotation : public vx::ComponentOf<YRotation> {
  public:
    float rotationSpeed = 20;  // degrees per second

    void OnFrame() override;
};
