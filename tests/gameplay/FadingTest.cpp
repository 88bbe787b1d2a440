/*
 * Checks that the fade's alpha moves by fadeDir times a speed of 0.8 per second, stays within 0
 * and 1, and turns back to fading in on a scene load.
 */
#include <gtest/gtest.h>

#include "gameplay/Fading.h"
#include "support/GameFixture.h"

namespace {

class FadingScene : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine->SetSceneBuilder(
            [this](vx::Engine& e) { fading = e.Create("fade")->AddComponent<Fading>(); });
        engine->LoadSceneNow();
    }
    Fading* fading = nullptr;
};

TEST_F(FadingScene, AlphaRunsAtFadeSpeedWithinZeroAndOne) {
    EXPECT_EQ(fading->alpha, 1);
    EXPECT_EQ(fading->fadeDir, -1);
    Step(30);
    // 30 frames are 0.5 s, so alpha falls by 0.4 to 0.6; the next 60 would take it to -0.2.
    EXPECT_NEAR(fading->alpha, 1 - 0.8f * 0.5f, 1e-4f);
    Step(60);
    EXPECT_EQ(fading->alpha, 0);  // held at the limit

    EXPECT_EQ(fading->BeginFade(1), 0.8f);
    EXPECT_EQ(fading->fadeDir, 1);
    Step(120);
    EXPECT_EQ(fading->alpha, 1);
}

TEST_F(FadingScene, ASceneLoadTurnsAKeptFadeBackToFadingIn) {
    engine->KeepAcrossLoads(&fading->object());
    // The load runs the builder again, which points `fading` at the new scene's component.
    Fading* kept = fading;
    kept->BeginFade(1);
    engine->LoadSceneNow();
    EXPECT_EQ(kept->fadeDir, -1);
}

}  // namespace
