#pragma once

#include "core/Component.h"

// Asks the engine for a fixed frame rate when it wakes.
class FPSHandler : public vx::ComponentOf<FPSHandler> {
  public:
    int fps = 60;
    static inline float currentFps = 0;
    float deltaTime = 0;

    void OnWake() override;
};
