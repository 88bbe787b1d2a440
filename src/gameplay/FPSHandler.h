#pragma once

#include "core/Component.h"
#include "foundation/GameStatic.h"

// Asks the engine for a fixed frame rate when it wakes.
class FPSHandler : public vx::ComponentOf<FPSHandler> {
  public:
    int fps = 60;
    static inline GameStatic<float> currentFps = 0;
    float deltaTime = 0;

    void OnWake() override;
};
