#include <gtest/gtest.h>

#include <vector>

#include "core/SceneObject.h"
#include "gameplay/CelebrationParticleSystem.h"
#include "render/ParticleSystem.h"
#include "support/GameFixture.h"

namespace {

// A celebration with three bursts of half a second each, stepped in quarter seconds: frame time
// and wait are exact in binary, so the elapsed fraction reaches exactly 1 after four frames.
class Celebration : public vx::test::GameFixture {
  protected:
    static constexpr float kDt = 0.25f;

    void SetUp() override {
        GameFixture::SetUp();
        root = engine->Create("celebration");
        celebration = root->AddComponent<CelebrationParticleSystem>();
        for (int i = 0; i < 3; ++i) {
            vx::SceneObject* o = engine->Create("burst", root);
            auto* ps = o->AddComponent<vx::ParticleSystem>();
            ps->duration = 0.5f;
            ps->startLifetime = 0.5f;
            o->SetActive(false);
            bursts.push_back(ps);
            celebration->particleSystems.emplace_back(ps);
        }
    }
    std::vector<bool> Active() const {
        std::vector<bool> a;
        for (auto* ps : bursts) a.push_back(ps->object().activeSelf());
        return a;
    }
    void StepQuarter(int n = 1) { Step(n, kDt); }

    vx::SceneObject* root = nullptr;
    CelebrationParticleSystem* celebration = nullptr;
    std::vector<vx::ParticleSystem*> bursts;
};

TEST_F(Celebration, TheFirstBurstComesOnlyOnceMoreThanTheWholeWaitHasPassed) {
    StepQuarter(5);  // the fraction is 1.25 after the fifth frame, exactly 1 after the fourth
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
    StepQuarter();
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(bursts[0]->isPlaying());
    EXPECT_EQ(celebration->time, 0);
}

TEST_F(Celebration, BurstsGoInArrayOrderAtRandomSpotsWithinTheRanges) {
    celebration->maxWaitForNextParticle = 0.25f;
    celebration->minRandomXRange = -3;
    celebration->maxRandomXRange = -2;
    celebration->minRandomYRange = 5;
    celebration->maxRandomYRange = 6;
    std::vector<glm::vec3> spots;
    for (int f = 0; f < 40; ++f) {
        const auto before = Active();
        StepQuarter();
        const auto after = Active();
        for (size_t i = 0; i < bursts.size(); ++i)
            if (!before[i] && after[i]) {
                // The first free one in array order is taken.
                for (size_t k = 0; k < i; ++k) EXPECT_TRUE(before[k]) << f;
                spots.push_back(bursts[i]->transform().localPosition());
            }
    }
    ASSERT_GT(spots.size(), 5u);
    for (const glm::vec3& p : spots) {
        EXPECT_GE(p.x, -3);
        EXPECT_LE(p.x, -2);
        EXPECT_GE(p.y, 5);
        EXPECT_LE(p.y, 6);
        EXPECT_EQ(p.z, 0);
    }
    EXPECT_NE(spots[0], spots[1]);
}

TEST_F(Celebration, AFinishedBurstTurnsItsObjectOffAndNoBurstFiresWhileAllAreInUse) {
    celebration->maxWaitForNextParticle = 0.25f;                     // a burst every other frame
    for (auto* ps : bursts) ps->duration = ps->startLifetime = 100;  // never finish
    StepQuarter(12);
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));
    std::vector<glm::vec3> spots;
    for (auto* ps : bursts) spots.push_back(ps->transform().localPosition());
    const size_t particles = bursts[0]->particleCount();
    StepQuarter(8);  // due bursts find no free system: none is moved or restarted
    for (size_t i = 0; i < bursts.size(); ++i)
        EXPECT_EQ(bursts[i]->transform().localPosition(), spots[i]) << i;
    EXPECT_EQ(bursts[0]->particleCount(), particles);
    for (auto* ps : bursts) ps->Stop(), ps->Clear();
    celebration->time = 0;  // no burst due in the next frame
    StepQuarter();
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
}

TEST_F(Celebration, DisabledItFiresNoMoreAndTurnsItselfOffOnceAllHaveFinished) {
    StepQuarter(6);
    ASSERT_TRUE(bursts[0]->object().activeSelf());
    celebration->Disable();
    EXPECT_TRUE(celebration->isDisable);
    StepQuarter();
    EXPECT_TRUE(root->activeSelf());  // a burst is still playing
    for (int f = 0; f < 20 && root->activeSelf(); ++f) {
        StepQuarter();
        EXPECT_FALSE(bursts[1]->object().activeSelf());
    }
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
}

}  // namespace
