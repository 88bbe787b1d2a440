/*
 * Runs a short burst of particles and checks that ParticleEffect takes the particle system from
 * its own object and turns that object off only after the last particles have died out.
 */
#include <gtest/gtest.h>

#include "gameplay/ParticleEffect.h"
#include "support/GameFixture.h"

namespace {

class ParticleEffectScene : public vx::test::GameFixture {};

TEST_F(ParticleEffectScene, TurnsItsObjectOffOnceTheParticlesHaveFinished) {
    vx::SceneObject* obj = engine->Create("burst");
    auto* ps = obj->AddComponent<vx::ParticleSystem>();
    ps->duration = 0.2f;
    ps->startLifetime = 0.3f;
    auto* effect = obj->AddComponent<ParticleEffect>();
    ps->Play();
    Step();
    EXPECT_EQ(effect->ps.get(), ps);
    Step(10);  // its burst still lives
    EXPECT_TRUE(obj->activeSelf());
    Step(40);
    EXPECT_FALSE(obj->activeSelf());
}

}  // namespace
