// Screens whose picture stands still, in a real window under Xvfb: once a screen has settled,
// the frame loop steps it at the idle rate and presents nothing, whatever the screen, even over
// the home menu's endless motions, or over a run paused while its cube still turns upright.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameWindow.h"
#include "economy/PurchaseManager.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GlobalData.h"
#include "scene/Panels.h"
#include "scene/ServiceScreens.h"
#include "screens/PopUp.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "sys/BuildSettings.h"

namespace {

struct Case {
    const char* name;
    // Brings the screen up from the home menu; false when it did not come.
    std::function<bool(vx::test::GameWindow&)> open;
};

class StillScreens : public vx::test::GameWindow, public testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        vx::BuildSettings::Set("leaderboard_id", "CgkIvexlor00leader");
        for (int i = 1; i <= 7; ++i)
            vx::BuildSettings::Set("achievement_" + std::to_string(i) + "_id",
                                   "CgkIvexlor0achv00" + std::to_string(i));
        GameWindow::SetUp();
        CONSTANT::LEADERBOARD_ID = "CgkIvexlor00leader";
    }
    void TearDown() override {
        GameWindow::TearDown();
        for (int i = 1; i <= 7; ++i)
            vx::BuildSettings::Set("achievement_" + std::to_string(i) + "_id", "");
        vx::BuildSettings::Set("leaderboard_id", "");
    }

  public:
    using GameWindow::Click;
    using GameWindow::ClickButton;
    using GameWindow::RunFor;
    using GameWindow::RunUntil;
    using GameWindow::window;
};

bool ServicesShown() {
    return ServiceScreens::Instance && ServiceScreens::Instance->isShown();
}

TEST_P(StillScreens, ASettledScreenStepsAtTheIdleRateAndPresentsNothing) {
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIHome::Instance); }, 5));
    RunFor(0.5);
    ASSERT_TRUE(GetParam().open(*this)) << GetParam().name << " did not come up";

    // Settled: a few turns in a row at the idle rate. A screen that marks its picture changed
    // never gets there.
    uint64_t idle = loop->stats().idleFrames, inARow = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            inARow = loop->stats().idleFrames > idle ? inARow + 1 : 0;
            idle = loop->stats().idleFrames;
            return inARow >= 5;
        },
        8))
        << GetParam().name << " never stood still";

    constexpr uint64_t kTurns = 30;
    const vx::FrameLoop::Stats before = loop->stats();
    for (uint64_t i = 0; i < kTurns; ++i) loop->Turn();
    const vx::FrameLoop::Stats& after = loop->stats();
    EXPECT_EQ(after.presented, before.presented) << "a still picture is not presented again";
    EXPECT_GE(after.idleFrames - before.idleFrames, kTurns - 2);
    EXPECT_EQ(after.stepped - before.stepped, kTurns);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, StillScreens,
    testing::Values(
        Case{"Leaderboard",
             [](vx::test::GameWindow&) {
                 UIHome::Instance->Leaderboard();
                 return ServicesShown();
             }},
        Case{"Achievements",
             [](vx::test::GameWindow&) {
                 UIHome::Instance->Achievement();
                 return ServicesShown();
             }},
        Case{"CoinsFromHome",
             [](vx::test::GameWindow& w) {
                 UIHome::Instance->Purchase();
                 auto& s = static_cast<StillScreens&>(w);
                 return s.RunUntil([] { return static_cast<bool>(PurchaseManager::Instance); }, 5);
             }},
        Case{"CoinsFromGameOver",
             [](vx::test::GameWindow& w) {
                 auto& s = static_cast<StillScreens&>(w);
                 // A run that ends at once: a click off the start straight.
                 s.ClickButton(Panels::kPlayButton);
                 if (!s.RunUntil([] { return GlobalData::isInGamePlay; }, 5)) return false;
                 s.RunFor(0.3);
                 s.Click(360, 900);
                 if (!s.RunUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 10))
                     return false;
                 s.ClickButton("CoinsButton");
                 return s.RunUntil([] { return static_cast<bool>(PurchaseManager::Instance); }, 5);
             }},
        Case{"PauseBeforeTheFirstTap",
             [](vx::test::GameWindow& w) {
                 auto& s = static_cast<StillScreens&>(w);
                 // The run has begun and waits for its first tap; the back key pauses it.
                 s.ClickButton(Panels::kPlayButton);
                 if (!s.RunUntil([] { return GlobalData::isInGamePlay; }, 5)) return false;
                 vx::test::Xdotool("windowfocus --sync " + s.window);
                 vx::test::Xdotool("key Escape");
                 return s.RunUntil(
                     [] {
                         return GlobalData::isInPause && PopUp::Instance &&
                                PopUp::Instance->IsOpen();
                     },
                     5);
             }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
