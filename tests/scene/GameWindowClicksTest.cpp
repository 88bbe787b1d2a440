// Real clicks on Play, Replay and the pause dialog's button, in a window under Xvfb: each starts
// or resumes the run and is never also a lane change; the next click anywhere is.
#include <gtest/gtest.h>

#include <cmath>

#include "GameWindow.h"
#include "gameplay/GlobalData.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "scene/Panels.h"
#include "screens/PopUp.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"

namespace {

class GameWindowClicks : public vx::test::GameWindow {
  protected:
    // The run is on, with no point and the cube in the centre lane, a while after the click.
    void ExpectUntouchedRun(const char* after) {
        RunFor(0.3);
        EXPECT_TRUE(GlobalData::isInGamePlay) << after;
        EXPECT_FALSE(GlobalData::isInPause) << after;
        EXPECT_FALSE(GlobalData::isGameOver) << after;
        EXPECT_EQ(ScoreManager::score, 0) << after;
        EXPECT_EQ(Player::Instance->side, 0) << after;
        EXPECT_LT(std::abs(Player::Instance->transform().position().x), 0.01f) << after;
    }
    // A click on no button switches lanes.
    void ExpectAClickSwitches(const char* after) {
        Click(360, 900);
        EXPECT_TRUE(RunUntil([] { return ScoreManager::score == 1; }, 5)) << after;
        EXPECT_NE(Player::Instance->side, 0) << after;
    }
};

TEST_F(GameWindowClicks, PlayReplayAndResumeStartTheRunWithoutALaneChangeTheNextClickSwitches) {
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIHome::Instance); }, 5));
    ClickButton(Panels::kPlayButton);
    ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5));
    ExpectUntouchedRun("Play");
    ExpectAClickSwitches("Play");  // off the start straight: the cube falls

    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 10));
    const int loads = engine->sceneLoadCount();
    ClickButton(Panels::kReplayButton);
    ASSERT_TRUE(RunUntil([&] { return engine->sceneLoadCount() == loads + 1; }, 5));
    ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5));
    ExpectUntouchedRun("Replay");

    vx::test::Xdotool("windowfocus --sync " + window);
    vx::test::Xdotool("key Escape");  // pauses the run
    ASSERT_TRUE(RunUntil(
        [] { return GlobalData::isInPause && PopUp::Instance && PopUp::Instance->IsOpen(); }, 5));
    ClickButton(Panels::kSubmitButton);  // "RESUME"
    ASSERT_TRUE(RunUntil([] { return !GlobalData::isInPause; }, 5));
    ExpectUntouchedRun("RESUME");
    ExpectAClickSwitches("RESUME");
}

}  // namespace
