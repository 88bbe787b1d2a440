#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "render/ParticleSystem.h"

// Turns its object off once the particle system on it has finished playing.
class ParticleEffect : public vx::ComponentOf<ParticleEffect> {
  public:
    vx::Handle<vx::ParticleSystem> ps;  // found on the first frame

    void OnFirstFrame() override;
    void OnFrame() override;
};
