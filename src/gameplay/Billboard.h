#pragma once

#include "core/Component.h"

// Keeps its object's forward axis pointed at the main camera.
class Billboard : public vx::ComponentOf<Billboard> {
  public:
    void OnFrame() override;
};
