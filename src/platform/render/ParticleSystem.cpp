/*
 * Throws out particles and moves them on the CPU. Play restarts the emission clock and emits the
 * burst; OnFrame then adds particles at the emission rate, ages and moves the living and drops the
 * dead, while Stop only ends emission. Emit is the one place that adds particles, and `alive_` is
 * brought level with the store after each change.
 */
#include "render/ParticleSystem.h"

#include <cmath>

#include "core/Time.h"

namespace vx {

namespace {
// A private generator: particles are decoration and must not shift the game's random stream.
float Next(unsigned& s) {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1.
    return static_cast<float>(s >> 8) / 16777216.0f;
}
}  // namespace

void ParticleSystem::Play() {
    if (particles_.capacity() < maxParticles) particles_.reserve(maxParticles);
    emitting_ = true;
    emitTime_ = 0;
    emitCarry_ = 0;
    Emit(static_cast<size_t>(burstCount));
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
    alive_ = 0;
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    emitting_ = false;
    Clear();
}

void ParticleSystem::Emit(size_t n) {
    for (size_t i = 0; i < n && particles_.size() < maxParticles; ++i) {
        const float a = Next(seed_) * 6.2831853f;
        const float up = 0.4f + 0.6f * Next(seed_);
        // With up from 0.4 to 1, this makes the direction a unit vector: up 0.6 gives side 0.8.
        const float side = std::sqrt(1.0f - up * up);
        Particle p;
        p.position = glm::vec3(0);
        p.velocity = glm::vec3(std::cos(a) * side, up, std::sin(a) * side) * startSpeed *
                     (0.6f + 0.4f * Next(seed_));
        p.color = palette.empty()
                      ? startColor
                      : palette[static_cast<size_t>(Next(seed_) * palette.size()) % palette.size()];
        p.size = startSize * (0.7f + 0.6f * Next(seed_));
        p.age = 0;
        p.lifetime = startLifetime * (0.7f + 0.3f * Next(seed_));
        particles_.push_back(p);
    }
    alive_ = particles_.size();
}

void ParticleSystem::OnFrame() {
    const float dt = Time::deltaTime();
    if (emitting_) {
        emitTime_ += dt;
        if (emissionRate > 0) {
            emitCarry_ += emissionRate * dt;
            // The fraction is carried over: 90 a second at a 0.016 s frame gives 1.44, so one is
            // emitted and 0.44 waits.
            const size_t n = static_cast<size_t>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (emitTime_ >= duration) {
            if (loop) {
                emitTime_ = 0;
                Emit(static_cast<size_t>(burstCount));
            } else {
                emitting_ = false;
            }
        }
    }
    // Survivors slide down in place and keep their order; w never passes i, so no unread particle
    // is overwritten.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);
    alive_ = w;
}

}  // namespace vx
