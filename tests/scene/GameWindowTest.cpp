// The game in a real window under Xvfb, played with real clicks and keys from xdotool.
#include <gtest/gtest.h>

#include "GameWindow.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/ScoreManager.h"
#include "scene/Panels.h"
#include "screens/PopUp.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"

namespace {

using vx::test::GameWindow;

// Checks that real window events reach the game: clicks through the score, the back key and the
// pause through the probe, which adds them up so that a press lasting one frame is not missed
// between checks.
TEST_F(GameWindow, ClicksScoreTheBackKeyArrivesAndHidingTheWindowPauses) {
    RunFor(0.2);
    GameManager::Instance->DoPlay();
    ASSERT_TRUE(RunUntil([] { return PlatformManager::Instance->isSet; }, 5));
    for (int i = 1; i <= 2; ++i) {
        Click(360, 700);
        // Each click must score before the next is sent. If only one of the two counted, the score
        // would stay at 1 and the wait for 2 would run out after 5 seconds.
        EXPECT_TRUE(RunUntil([i] { return ScoreManager::score >= i; }, 5)) << "click " << i;
    }

    // xdotool sends a key without a window to whichever has the focus, so the game's window takes
    // it first.
    vx::test::Xdotool("windowfocus --sync " + window);
    vx::test::Xdotool("key Escape");
    EXPECT_TRUE(RunUntil([&] { return probe->backs > 0; }, 5));

    vx::test::Xdotool("windowunmap --sync " + window);
    EXPECT_TRUE(RunUntil([&] { return !probe->pauses.empty(); }, 5));
    // The first report must be the pause itself, not a resume.
    EXPECT_EQ(probe->pauses.front(), true);
}

// Walks home, run, game over, replay, home and exit in one session. A failed assertion inside
// ClickButton leaves only that helper, so the wait after each click is what stops the test when a
// click had no effect.
TEST_F(GameWindow, ANewcomersPathWithRealClicksAndKeys) {
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIHome::Instance); }, 5));
    RunFor(0.5);
    Keep("1-home");

    ClickButton(Panels::kPlayButton);
    ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5));
    // A press sooner would be a double tap's. From then on the ground counts: a tap onto the
    // side lane of the start straight is a fall, so one tap scores before it.
    RunFor(GameManager::kStartPressEcho + 0.05);
    Click(360, 900);
    ASSERT_TRUE(RunUntil([] { return ScoreManager::score >= 1; }, 5));
    RunFor(0.3);
    Keep("2-run");

    // No more clicks: the cube runs on in its lane until the path leaves it.
    ASSERT_TRUE(RunUntil([] { return GlobalData::isGameOver; }, 20)) << "the cube falls";
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 5));
    RunFor(0.8);
    Keep("3-game-over");

    // Read before the click, so that the reload is counted from here: with 1 load so far, Replay
    // makes 2 and Home 3.
    const int loads = engine->sceneLoadCount();
    ClickButton(Panels::kReplayButton);
    ASSERT_TRUE(RunUntil([&] { return engine->sceneLoadCount() == loads + 1; }, 5));
    RunFor(0.2);
    EXPECT_TRUE(GlobalData::isInGamePlay) << "the next run starts at once";
    EXPECT_FALSE(UIHome::Instance);
    Keep("4-replay");

    // The second run gets no click at all and still has to end by itself.
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 20));
    ClickButton(Panels::kHomeButton);
    ASSERT_TRUE(RunUntil([&] { return engine->sceneLoadCount() == loads + 2; }, 5));
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIHome::Instance); }, 5));
    RunFor(0.8);
    Keep("5-home-again");

    vx::test::Xdotool("windowfocus --sync " + window);
    // On the home menu the back key asks about leaving, while in a run it pauses.
    vx::test::Xdotool("key Escape");
    ASSERT_TRUE(RunUntil([] { return PopUp::Instance && PopUp::Instance->IsOpen(); }, 5));
    RunFor(0.5);
    Keep("6-exit-confirmation");
    // The same PopUp and submit button also serve the pause dialog, so the text proves which
    // question is open before it is answered.
    EXPECT_EQ(PopUp::Instance->details->text, "ARE YOU SURE YOU WANT TO EXIT??");

    ClickButton(Panels::kSubmitButton);  // "YES"
    ASSERT_TRUE(RunUntil([&] { return engine->quitRequested(); }, 5));
    EXPECT_EQ(engine->exitCode(), 0);
}

}  // namespace
