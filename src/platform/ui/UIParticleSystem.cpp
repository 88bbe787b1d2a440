/*
 * Throws a fixed set of existing images as a burst instead of creating particles. Play gives each
 * image a random flight from the centre, OnFrame moves and fades it, and at the end of its life or
 * on Stop it is hidden with its alpha restored. Flights match images by index, and alive_ lets
 * OnFrame return at once when nothing flies.
 */
#include "ui/UIParticleSystem.h"

#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "ui/Image.h"

namespace vx {

// A private generator: decoration must not shift the game's random stream.
float UIParticleSystem::Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void UIParticleSystem::OnEnable() {
    for (const auto& p : particles)
        if (p) p->object().SetActive(false);
}

void UIParticleSystem::Play() {
    flights_.resize(particles.size());
    alive_ = 0;
    for (size_t i = 0; i < particles.size(); ++i) {
        Image* image = particles[i].get();
        Flight& f = flights_[i];
        f.flying = image != nullptr;
        if (!image) continue;
        // Next() * 2 - 1 spans -1 to 1, so spread is the largest angle in degrees to either side
        // of straight up: with spread 30, a draw of 0.75 leans 15 degrees.
        const float angle = (Next() * 2 - 1) * spread * 0.0174533f;
        const float speed = startSpeed * (0.55f + 0.45f * Next());
        f.position = {0, 0};
        f.velocity = glm::vec2(std::sin(angle), std::cos(angle)) * speed;
        f.age = 0;
        f.lifetime = startLifetime * (0.75f + 0.25f * Next());
        // A fully transparent image would stay unseen for the whole flight, so it flies at alpha
        // 1.
        f.alpha = image->color.a > 0 ? image->color.a : 1;
        image->object().SetActive(true);
        image->transform().SetLocalPosition({0, 0, 0});
        ++alive_;
    }
}

void UIParticleSystem::Stop() {
    // Both sizes are checked because the particle list may have changed since Play.
    for (size_t i = 0; i < flights_.size() && i < particles.size(); ++i)
        if (flights_[i].flying) {
            flights_[i].flying = false;
            if (Image* image = particles[i].get()) {
                image->color.a = flights_[i].alpha;
                image->object().SetActive(false);
            }
        }
    alive_ = 0;
}

void UIParticleSystem::OnFrame() {
    if (alive_ == 0) return;
    const float dt = Time::deltaTime();
    for (size_t i = 0; i < flights_.size() && i < particles.size(); ++i) {
        Flight& f = flights_[i];
        Image* image = particles[i].get();
        if (!f.flying) continue;
        f.age += dt;
        // An image that is gone also ends its flight, so alive_ still reaches zero. Leaving here
        // keeps a zero lifetime out of the division below.
        if (!image || f.age >= f.lifetime) {
            f.flying = false;
            --alive_;
            if (image) {
                image->color.a = f.alpha;
                image->object().SetActive(false);
            }
            continue;
        }
        f.velocity.y -= gravity * dt;
        f.position += f.velocity * dt;
        image->transform().SetLocalPosition({f.position, 0});
        const float left = 1 - f.age / f.lifetime;
        // Full alpha until 40% of the life is left, then a linear fade: with a lifetime of 2 s it
        // starts at 1.2 s and is halfway at 1.6 s.
        image->color.a = f.alpha * std::min(1.0f, left * 2.5f);
    }
}

}  // namespace vx
