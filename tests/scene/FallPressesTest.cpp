// The taps of a run that has just ended are no choices on the game-over screen.
#include <gtest/gtest.h>

#include "PlayedScene.h"
#include "core/Engine.h"
#include "economy/UIFreeGift.h"
#include "gameplay/GlobalData.h"
#include "scene/Panels.h"
#include "screens/UIGameOver.h"

namespace {

class FallPresses : public vx::test::PlayedScene {
  protected:
    void SetUp() override {
        PlayedScene::SetUp();
        GameManager::Instance->DoPlay();
        ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
        Tap({360, 400});  // off the start straight
        ASSERT_TRUE(StepUntil([] { return GlobalData::isGameOver; }));
    }
    double Now() const { return engine->time().unscaledTime; }
    bool GiftPanelOpened() const { return static_cast<bool>(UIFreeGift::Instance); }
};

TEST_F(FallPresses, TapsFromTheFallToHalfASecondAfterTheScreenOpenNothing) {
    const int loads = engine->sceneLoadCount();
    // Taps every other frame, released in their own frame, on the places of the free gift and
    // Replay once the screen is there, until just inside the moment after it has appeared.
    double shownAt = -1;
    int tapsOnScreen = 0;
    for (int f = 0; f < 600; ++f) {
        if (shownAt < 0 && UIGameOver::Instance) shownAt = Now();
        if (shownAt >= 0 && Now() > shownAt + Panels::kGameOverPressDelay - 0.05) break;
        if (f % 2 == 0) {
            glm::vec2 at{360, 600};
            if (UIGameOver::Instance) {
                vx::SceneObject* gift = engine->FindByName("GiftOffer");
                ASSERT_TRUE(gift && gift->activeInHierarchy()) << "the free gift is due";
                at = vx::test::ScreenCentreOf(
                    tapsOnScreen % 2 == 0 ? *gift : *engine->FindByName(Panels::kReplayButton));
                ++tapsOnScreen;
            }
            Tap(at);
        }
        Step();
    }
    ASSERT_GE(shownAt, 0) << "the game-over screen came";
    EXPECT_GE(tapsOnScreen, 10);
    EXPECT_FALSE(GiftPanelOpened());
    EXPECT_EQ(engine->sceneLoadCount(), loads) << "no replay";
    EXPECT_TRUE(UIGameOver::Instance);

    // Past the moment, a click does what it says.
    Click("GiftOffer", true);
    EXPECT_TRUE(GiftPanelOpened());
}

TEST_F(FallPresses, ReplayAnswersOnceTheBarHasSettled) {
    ASSERT_TRUE(StepUntil([] { return static_cast<bool>(UIGameOver::Instance); }));
    const double shownAt = Now();
    const int loads = engine->sceneLoadCount();
    Click(Panels::kReplayButton, false);  // waits until the button takes presses
    EXPECT_EQ(engine->sceneLoadCount(), loads + 1);
    EXPECT_GE(Now() - shownAt, Panels::kGameOverPressDelay);
    EXPECT_LE(Now() - shownAt, 0.7) << "not kept waiting beyond its slide";
}

}  // namespace
