#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "render/Color.h"

namespace vx {

// Bursts of short-lived quads, simulated on the CPU in scaled time. The particle store keeps its
// capacity, so playing allocates nothing after the first burst.
class ParticleSystem : public ComponentOf<ParticleSystem> {
  public:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        Color color;
        float size;
        float age;
        float lifetime;
    };

    Color startColor{1};
    float duration = 1.0f;       // seconds of emission
    float startLifetime = 1.0f;  // seconds a particle lives
    float startSpeed = 3.0f;
    float startSize = 0.15f;
    float gravity = 4.0f;
    int burstCount = 30;     // particles at the start of a play
    float emissionRate = 0;  // further particles per second while emitting
    size_t maxParticles = 200;
    bool loop = false;
    bool playOnEnable = false;
    std::vector<Color> palette;  // when not empty, each particle takes one of these tints

    void Play();
    void Stop();  // stops emitting; live particles finish
    void Clear();
    bool isPlaying() const { return emitting_ || alive_ > 0; }
    bool isStopped() const { return !isPlaying(); }
    size_t particleCount() const { return alive_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    void Emit(size_t n);
    std::vector<Particle> particles_;
    size_t alive_ = 0;
    bool emitting_ = false;
    float emitTime_ = 0;
    float emitCarry_ = 0;
    unsigned seed_ = 12345;
};

}  // namespace vx
