#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "core/Component.h"
#include "core/Handle.h"

namespace vx {

class Image;

// A burst of pictures flying out of the centre of this object and falling back, fading out at
// the end of their lives: a particle system drawn by the UI. The pictures are images the scene
// puts under this object (one per particle); they are hidden while they do not fly. Simulated
// in scaled time, in canvas units.
class UIParticleSystem : public ComponentOf<UIParticleSystem> {
  public:
    std::vector<Handle<Image>> particles;
    float startSpeed = 900;  // units per second
    float gravity = 2200;    // units per second squared
    float startLifetime = 0.8f;
    float spread = 75;  // degrees each side of straight up

    void Play();
    void Stop();
    bool isPlaying() const { return alive_ > 0; }
    bool isStopped() const { return alive_ == 0; }

    // Nothing flies yet: the pictures hide.
    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void OnFrame() override;

  private:
    struct Flight {
        glm::vec2 position{0}, velocity{0};
        float age = 0, lifetime = 0, alpha = 1;
        bool flying = false;
    };
    float Next();

    std::vector<Flight> flights_;
    int alive_ = 0;
    unsigned seed_ = 20231;
};

}  // namespace vx
