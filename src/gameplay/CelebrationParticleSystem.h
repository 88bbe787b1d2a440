#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "render/ParticleSystem.h"

// Fires its particle systems one after another, a burst every `maxWaitForNextParticle` seconds at
// a random local spot; a finished burst turns its object off so it can be fired again. Once
// disabled it fires no more and turns itself off when every burst has finished.
class CelebrationParticleSystem : public vx::ComponentOf<CelebrationParticleSystem> {
  public:
    std::vector<vx::Handle<vx::ParticleSystem>> particleSystems;  // used in array order
    float maxWaitForNextParticle = 1;
    float minRandomXRange = -1;
    float maxRandomXRange = 1;
    float minRandomYRange = 0;
    float maxRandomYRange = 2;
    float time = 0;  // fraction of the wait elapsed
    bool isDisable = false;

    void OnFrame() override;
    void Disable();

  private:
    void Fire();
};
