/*
 * Looks the particle system up once, then polls it every frame.
 */
#include "gameplay/ParticleEffect.h"

#include "core/SceneObject.h"

void ParticleEffect::OnFirstFrame() {
    ps = object().GetComponent<vx::ParticleSystem>();
}

void ParticleEffect::OnFrame() {
    if (ps && ps->isStopped()) object().SetActive(false);
}
