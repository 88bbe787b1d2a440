/*
 * Reuses a fixed set of particle systems, with each object's active state marking it as busy.
 * Every frame first frees the stopped ones, then lets the timer fire one.
 */
#include "gameplay/CelebrationParticleSystem.h"

#include "core/SceneObject.h"
#include "core/Time.h"
#include "sys/Random.h"

void CelebrationParticleSystem::OnFrame() {
    for (const auto& ps : particleSystems)
        if (ps && ps->object().activeSelf() && ps->isStopped()) ps->object().SetActive(false);

    // Time counts waits, not seconds: with a wait of 2 s, a 0.02 s frame adds 0.01.
    if (time > 1 && !isDisable) {
        Fire();
        time = 0;
    } else {
        time += vx::Time::deltaTime() / maxWaitForNextParticle;
    }

    if (isDisable) {
        for (const auto& ps : particleSystems)
            if (ps && ps->object().activeSelf()) return;
        object().SetActive(false);
    }
}

void CelebrationParticleSystem::Disable() {
    isDisable = true;
}

void CelebrationParticleSystem::Fire() {
    for (const auto& ps : particleSystems) {
        // When all are busy nothing fires, and the caller still restarts the wait.
        if (!ps || ps->object().activeSelf()) continue;
        ps->object().SetActive(true);
        const float x = vx::Random::Range(minRandomXRange, maxRandomXRange);
        const float y = vx::Random::Range(minRandomYRange, maxRandomYRange);
        ps->transform().SetLocalPosition({x, y, 0});
        ps->Play();
        return;
    }
}
