// The second press of a double tap on Play or Replay belongs to the start: it is no tap of the
// run. The moment is measured on the real clock from the click that started the run.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "PlayedScene.h"
#include "core/Input.h"
#include "gameplay/GlobalData.h"
#include "gameplay/Player.h"
#include "scene/Panels.h"
#include "screens/UIGameOver.h"

namespace {

using vx::InputEvent;

// A place where no button is during a run.
constexpr glm::vec2 kField{360, 400};

class DoubleTap : public vx::test::PlayedScene {
  protected:
    // Frames of `dt` until `seconds` have passed since the frame just stepped.
    void Pass(double seconds, float dt) { Step(static_cast<int>(std::lround(seconds / dt)), dt); }
    // A press that the frame `seconds` after the one just stepped sees (frames of `dt`).
    void PressAfter(double seconds, float dt) {
        Pass(seconds - dt, dt);
        Press(kField);
        Step(1, dt);
    }
    // Starts a run with a click on Play, or on Replay after a first run, holding the press for
    // `held` seconds before its release; the click's frame, then the run's first, are stepped.
    void StartBy(const char* button, double held, float dt) {
        if (std::string(button) == Panels::kReplayButton) {
            GameManager::Instance->DoPlay();
            ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
            Step(30);  // past the start of that first run
            Press(kField);
            Release(kField);
            ASSERT_TRUE(StepUntil([] { return static_cast<bool>(UIGameOver::Instance); }));
        }
        const glm::vec2 at = RestingPlace(button);
        const int loads = engine->sceneLoadCount();
        Press(at);
        Step(1, dt);
        if (held > 0) Pass(held - dt, dt);
        Release(at);
        Step(1, dt);                                         // the click
        if (engine->sceneLoadCount() != loads) Step(1, dt);  // Replay: the new scene's first frame
        ASSERT_TRUE(GlobalData::isInGamePlay);
        ASSERT_FALSE(GlobalData::isGameOver);
        ASSERT_EQ(ScoreManager::score, 0) << "the click itself scored";
    }
    bool Tapped() const { return ScoreManager::score == 1 && Player::Instance->side != 0; }
    bool Untouched() const { return ScoreManager::score == 0 && Player::Instance->side == 0; }
};

struct Case {
    const char* name;
    const char* button;
    double held;        // how long the starting press was held before its release
    float dt;           // the frame time
    double pressAfter;  // seconds after the click that started the run
    bool tap;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DoubleTapCases : public DoubleTap, public ::testing::WithParamInterface<Case> {};

TEST_P(DoubleTapCases, APressSoonAfterTheStartingClickIsNoTap) {
    const Case& c = GetParam();
    StartBy(c.button, c.held, c.dt);
    // Measured from the frame of the click; a Replay's run began a frame later.
    const bool replay = std::string(c.button) == Panels::kReplayButton;
    PressAfter(c.pressAfter - (replay ? c.dt : 0), c.dt);
    EXPECT_EQ(Tapped(), c.tap) << "score " << ScoreManager::score;
    if (!c.tap) {
        EXPECT_TRUE(Untouched());
    }
}

INSTANTIATE_TEST_SUITE_P(
    DoubleTap, DoubleTapCases,
    ::testing::Values(
        Case{"PlayThen029", Panels::kPlayButton, 0, 0.01f, 0.29, false},
        Case{"PlayThen031", Panels::kPlayButton, 0, 0.01f, 0.31, true},
        Case{"ReplayThen029", Panels::kReplayButton, 0, 0.01f, 0.29, false},
        Case{"ReplayThen031", Panels::kReplayButton, 0, 0.01f, 0.31, true},
        // Long frames (the menu's idle rate): the time counts, not the frames.
        Case{"IdleFramesThen02", Panels::kPlayButton, 0, 0.1f, 0.2, false},
        Case{"IdleFramesThen04", Panels::kPlayButton, 0, 0.1f, 0.4, true},
        // Play held down for half a second: the moment runs from its release, the click.
        Case{"HeldPlayThen029", Panels::kPlayButton, 0.5, 0.01f, 0.29, false},
        Case{"HeldPlayThen031", Panels::kPlayButton, 0.5, 0.01f, 0.31, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoubleTap, APressHeldAcrossTheEndOfTheStartIsNoTapUntilItsReleaseAndTheNextPressIs) {
    StartBy(Panels::kPlayButton, 0, 0.01f);
    PressAfter(0.2, 0.01f);
    Pass(0.4, 0.01f);  // still held, well past the start
    Release(kField);
    Step(1, 0.01f);
    EXPECT_TRUE(Untouched()) << "neither its holding nor its release is a tap";
    PressAfter(0.1, 0.01f);
    EXPECT_TRUE(Tapped());
}

TEST_F(DoubleTap, TheMomentIsRealTimeSoAPauseRightAfterTheStartDoesNotStretchIt) {
    StartBy(Panels::kPlayButton, 0, 1.0f / 60);
    Pass(0.1, 1.0f / 60);
    engine->input().Push({InputEvent::Kind::AppPause});
    Step();
    ASSERT_TRUE(GlobalData::isInPause);
    Pass(1, 1.0f / 60);
    Click(Panels::kSubmitButton, true);  // RESUME
    ASSERT_FALSE(GlobalData::isInPause);
    // On the game's clock, stopped during the pause, this press is only 0.15 s after the start.
    PressAfter(0.05, 1.0f / 60);
    EXPECT_TRUE(Tapped()) << "score " << ScoreManager::score;
}

}  // namespace
