// A press that clicks a button is the UI's: it never also counts as a tap of the run.
#include <gtest/gtest.h>

#include <string>

#include "PlayedScene.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/Player.h"
#include "scene/Panels.h"
#include "screens/PopUp.h"
#include "screens/UIGameOver.h"

namespace {

using vx::InputEvent;

class OnePress : public vx::test::PlayedScene {
  protected:
    // The run goes on at its start: no point, the cube in the centre lane and heading for it.
    void ExpectUntouchedRun() {
        EXPECT_TRUE(GlobalData::isInGamePlay);
        EXPECT_FALSE(GlobalData::isGameOver);
        EXPECT_FALSE(GlobalData::isInPause);
        EXPECT_EQ(ScoreManager::score, 0) << "the click scored";
        EXPECT_EQ(Player::Instance->side, 0) << "the click switched lanes";
    }
    // A tap anywhere but on a button, once the start's double-tap guard is over: it scores and
    // switches lanes.
    void ExpectATapSwitches() {
        Step(static_cast<int>(GameManager::kStartPressEcho * 60) + 1);
        Press({360, 400});
        Release({360, 400});
        Step();
        EXPECT_EQ(ScoreManager::score, 1);
        EXPECT_NE(Player::Instance->side, 0);
    }
    void FallAndShowGameOver() {
        GameManager::Instance->DoPlay();
        ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
        Press({360, 400});  // off the start straight
        Release({360, 400});
        ASSERT_TRUE(StepUntil([] { return static_cast<bool>(UIGameOver::Instance); }));
    }
};

TEST_F(OnePress, PlayReplayAndResumeStartTheRunWithoutALaneChangeWhateverTheReleaseTiming) {
    enum class Button { Play, Replay, Resume };
    struct Case {
        Button button;
        bool sameFrame;
        const char* name;
    };
    const Case cases[] = {
        {Button::Play, true, "Play, released in the press's frame"},
        {Button::Play, false, "Play, released a frame later"},
        {Button::Replay, true, "Replay, released in the press's frame"},
        {Button::Replay, false, "Replay, released a frame later"},
        {Button::Resume, true, "the pause dialog's button, released in the press's frame"},
        {Button::Resume, false, "the pause dialog's button, released a frame later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::isToStartGame = false;
        engine->LoadSceneNow(0);
        Step();
        ASSERT_FALSE(GlobalData::isInGamePlay);
        switch (c.button) {
            case Button::Play:
                Click(Panels::kPlayButton, c.sameFrame);
                break;
            case Button::Replay: {
                FallAndShowGameOver();
                const int loads = engine->sceneLoadCount();
                Click(Panels::kReplayButton, c.sameFrame);
                EXPECT_EQ(engine->sceneLoadCount(), loads + 1);
                Step();  // the new scene's first frame starts the run
                break;
            }
            case Button::Resume:
                GameManager::Instance->DoPlay();
                ASSERT_TRUE(StepUntil([] { return PlatformManager::Instance->isSet; }));
                engine->input().Push({InputEvent::Kind::AppPause});
                Step();
                ASSERT_TRUE(GlobalData::isInPause);
                Click(Panels::kSubmitButton, c.sameFrame);
                break;
        }
        ExpectUntouchedRun();
        ExpectATapSwitches();
    }
}

TEST_F(OnePress, ATapDuringTheRunOnNoButtonIsStillATapWhereverItLands) {
    GameManager::Instance->DoPlay();
    ASSERT_TRUE(StepUntil([] { return PlatformManager::Instance->isSet; }));
    // The in-play overlay's score and coin counter are no buttons: a tap on them is a tap.
    vx::SceneObject* score = engine->FindByName("ScoreText");
    ASSERT_TRUE(score);
    const glm::vec2 at = vx::test::ScreenCentreOf(*score);
    Press(at);
    Step();
    EXPECT_EQ(ScoreManager::score, 1);
    Release(at);
    Step();
    EXPECT_EQ(ScoreManager::score, 1) << "the release is no second tap";
}

}  // namespace
