/*
 * Checks the screen manager that swaps panels under the canvas, and its timing around the start
 * and end of a run. Activating a panel takes effect at once for the current-panel handles, while
 * the replaced object leaves with the next frame, so tests step before counting. Delays are
 * measured in frames of 1/60 s, on both sides of the expected moment.
 */
#include <gtest/gtest.h>

#include "ScreensScene.h"
#include "core/Time.h"
#include "gameplay/GlobalData.h"

namespace vx {
namespace {

using test::ScreensScene;

class ScreenManager : public ScreensScene {
  protected:
    // The panels now under the canvas (destroyed ones are gone after the frame).
    int PanelsOnCanvas() const {
        // Looks only at direct children of the canvas and counts a child once, whichever of the
        // three panel types it carries.
        int n = 0;
        for (Transform* c : canvas->object().transform().children())
            if (c->object().GetComponent<UIHome>() || c->object().GetComponent<UIGameOver>() ||
                c->object().GetComponent<UIPurchase>())
                ++n;
        return n;
    }
};

TEST_F(ScreenManager, ThereIsOnePanelAtATime) {
    BuildAndShowHome();
    EXPECT_EQ(PanelsOnCanvas(), 1);
    // Two activations in the same frame: the first new panel is replaced before it has lived
    // through a step, and must still be cleaned up.
    SceneObject* over = ui->ActivePanel(gameOverTemplate);
    SceneObject* coins = ui->ActivePanel(coinsTemplate);
    Step();
    EXPECT_EQ(PanelsOnCanvas(), 1);
    EXPECT_FALSE(UIHome::Instance);
    EXPECT_FALSE(UIGameOver::Instance);
    EXPECT_EQ(ui->currentActivePanel.get(), coins);
    EXPECT_EQ(Navigation::Instance->currentActivePanel.get(), coins);
    EXPECT_NE(over, coins);
    // Placed to fill the canvas, named as its template.
    EXPECT_EQ(coins->name(), "Coins");
    EXPECT_EQ(coins->parent(), &canvas->object());
    EXPECT_EQ(coins->GetComponent<RectTransform>()->offsetMin, glm::vec2(0));

    EXPECT_EQ(ui->ActivePanel(nullptr), nullptr);
    Step();
    EXPECT_EQ(PanelsOnCanvas(), 0);
    EXPECT_FALSE(ui->currentActivePanel);
}

TEST_F(ScreenManager, TheGameOverScreenComesAQuarterSecondAfterTheFall) {
    BuildAndShowHome();
    ui->ShowGameOverMenu();
    // With the time scale at zero a full second of frames adds nothing to the delay, so the count
    // below starts from zero.
    Time::SetTimeScale(0);
    Step(60);  // frozen with the game clock
    EXPECT_FALSE(UIGameOver::Instance);
    Time::SetTimeScale(1);
    Step(14);  // 0.233 s
    EXPECT_FALSE(UIGameOver::Instance);
    EXPECT_TRUE(home->activeSelf());
    EXPECT_EQ(AdService::Instance->CURRENT_COUNT, 1) << "no game over counted yet";
    // The delay of 0.25 s is 15 frames: after 14 nothing may have happened, and after 16, or 0.267
    // s, the screen must be there.
    Step(2);
    ASSERT_TRUE(UIGameOver::Instance);
    EXPECT_EQ(ui->currentActivePanel.get(), &UIGameOver::Instance->object());
    EXPECT_EQ(AdService::Instance->CURRENT_COUNT, 2) << "then the interstitial's schedule";
    Step();
    EXPECT_FALSE(UIHome::Instance) << "the home menu went";
}

TEST_F(ScreenManager, HidingTheHomeMenuStartsTheRunBeforeAnythingMoves) {
    BuildAndShowHome();
    UIHome* menu = Home();
    const glm::vec3 logoAtRest = menu->logoParent->transform().localPosition();
    // No real position matches this value, so a callback that was not called would fail the
    // comparison.
    glm::vec3 logoAtCallback{-1};
    ui->HideHomeMenu([&](bool) { logoAtCallback = menu->logoParent->transform().localPosition(); });
    EXPECT_EQ(logoAtCallback, logoAtRest);
    Step(12);  // 0.2 s: both have arrived
    EXPECT_EQ(menu->logoParent->transform().localPosition(), glm::vec3(0, 550, 0));
    EXPECT_EQ(menu->homeBottomButtons->transform().localPosition(), glm::vec3(0, -400, 0));
    Step(2);
    EXPECT_FALSE(menu->logoParent->activeSelf());
    EXPECT_TRUE(menu->homeBottomButtons->activeSelf()) << "the bar goes a second later";
    // That makes 74 frames since the call, about 1.23 s, enough for the bar's later switch-off.
    Step(60);
    EXPECT_FALSE(menu->homeBottomButtons->activeSelf());
    EXPECT_TRUE(home->activeSelf()) << "the panel itself stays until the game-over screen";
}

TEST_F(ScreenManager, WithTheHomeMenuHiddenTheRunStartsAtOnceAndNothingIsStarted) {
    Build();
    // Must be set before the first step, in which the flow controller decides whether to show the
    // menu.
    GameManager::isToStartGame = true;  // a replay: the flow controller keeps the menu hidden
    const size_t sequences = engine->scheduler().ActiveCount();
    Step();
    EXPECT_TRUE(GlobalData::isInGamePlay);
    EXPECT_FALSE(home->activeSelf());
    EXPECT_FALSE(UIHome::Instance);
    int calls = 0;
    // Counted right before the call, so an equal number afterwards shows that no animation
    // sequence was started for the hidden menu.
    const size_t before = engine->scheduler().ActiveCount();
    ui->HideHomeMenu([&](bool) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine->scheduler().ActiveCount(), before);
    EXPECT_GE(before, sequences);
}

TEST_F(ScreenManager, TheCoinsScreenGoesBackToTheHomeMenuBeforeARunAndToTheGameOverScreenAfter) {
    for (bool gameOver : {false, true}) {
        SCOPED_TRACE(gameOver ? "after a run" : "before any run");
        // Each pass gets a fresh scene. The first call undoes the framework's own set-up, and the
        // last set-up is matched by the framework's tear-down.
        TearDown();
        SetUp();
        BuildAndShowHome();
        Buttons::Instance->Purchase();
        ASSERT_TRUE(UIPurchase::Instance);
        EXPECT_EQ(LastScreen(), "Vexlor - Purchase Scene");
        // Set only now, with the coins screen already open, because the destination is chosen when
        // going back.
        GlobalData::isGameOver = gameOver;
        UIPurchase::Instance->Back();
        Step();
        EXPECT_FALSE(UIPurchase::Instance);
        EXPECT_EQ(static_cast<bool>(UIHome::Instance), !gameOver);
        EXPECT_EQ(static_cast<bool>(UIGameOver::Instance), gameOver);
        EXPECT_EQ(Navigation::Instance->currentActivePanel, ui->currentActivePanel);
    }
}

}  // namespace
}  // namespace vx
