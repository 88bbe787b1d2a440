/*
 * Drives the back key, scene loads and the app's pause and resume through the screens scene, then
 * checks the dialog, the clock, the load count and the reported screens. A back press is queued as
 * input and takes effect in a later frame, so the tests step before they look. Together they fix
 * who gets the press: an open dialog first, then the registered panel, then a run in play, which
 * pauses, and otherwise the question whether to exit. The helpers that start and end a run serve
 * the tests of loading as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensScene.h"
#include "core/Time.h"
#include "gameplay/GlobalData.h"

namespace vx {
namespace {

using test::ScreensScene;

class BackKey : public ScreensScene {
  protected:
    void StartRun() {
        BuildAndShowHome();
        GameManager::Instance->DoPlay();
        Step();
    }
    // Ends the run and brings up the game-over menu by direct calls, then gives it 20 frames. The
    // assertion only leaves this helper, so a calling test would still go on after a failure.
    void EndRun() {
        GameManager::Instance->DoGameOver();
        ui->ShowGameOverMenu();
        Step(20);
        ASSERT_TRUE(UIGameOver::Instance);
    }
    // Counts exact matches over all reports so far, not just those since the last call.
    int Count(const std::string& report) const {
        int n = 0;
        for (const auto& r : Screens()) n += r == report;
        return n;
    }
};

TEST_F(BackKey, AnOpenPopUpClosesFirstAndAPausedGameResumesWithoutItsButtonsCallback) {
    StartRun();
    GameManager::Instance->DoPause();
    // No frame has run since DoPause: the pause dialog opens without animation, so it counts as
    // open at once.
    ASSERT_TRUE(popUp->isOpen);
    PressBackAndStep();
    EXPECT_FALSE(GlobalData::isInPause);
    EXPECT_EQ(Time::timeScale(), 1);
    // The start of the run made the first report and the resume the second. If the button's
    // callback resumed as well, there would be a third.
    EXPECT_EQ(Count("Vexlor - Game Play"), 2) << "DoResume once: the RESUME callback did not run";
    EXPECT_TRUE(popUp->isOpen) << "it shrinks away first";
    Step(30);
    EXPECT_FALSE(popUp->isOpen);
    EXPECT_FALSE(popUp->canvas->object().activeSelf());
    EXPECT_EQ(Count("Vexlor - Game Play"), 2);
}

TEST_F(BackKey, ThenTheRegisteredPanelGetsIt) {
    StartRun();
    EndRun();
    PressBackAndStep();
    EXPECT_TRUE(Navigation::Instance->isLoading) << "the game-over screen goes home";
    EXPECT_FALSE(popUp->isOpen) << "and never asks to exit";
    // Taken after the press but before the load, which waits for the fade; the 40 frames below
    // must then add exactly one.
    const int loads = engine->sceneLoadCount();
    Step(40);
    EXPECT_EQ(engine->sceneLoadCount(), loads + 1);
    EXPECT_TRUE(UIHome::Instance);
    EXPECT_FALSE(GlobalData::isInGamePlay);
}

TEST_F(BackKey, ThenARunInPlayPauses) {
    StartRun();
    PressBackAndStep();
    EXPECT_TRUE(GlobalData::isInPause);
    EXPECT_TRUE(popUp->isOpen);
    EXPECT_EQ(popUp->details->text, "RESUME GAME??");
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(BackKey, OtherwiseItAsksToExitAndYesQuitsOnlyOnceTheDialogHasClosed) {
    BuildAndShowHome();
    PressBackAndStep();
    EXPECT_EQ(popUp->details->text, "ARE YOU SURE YOU WANT TO EXIT??");
    EXPECT_EQ(popUp->submitTextValue->text, "YES");
    EXPECT_EQ(popUp->cancelTextValue->text, "NO");
    EXPECT_FALSE(popUp->isOpen) << "growing for 0.2 s";
    PressBackAndStep();  // so a second press now opens it anew
    // The back key passes over a dialog that is still growing, so the second press reached the
    // exit question again. Both openings sounded, which makes 2.
    EXPECT_EQ(PopUpsOpened(), 2);
    Step(30);
    ASSERT_TRUE(popUp->isOpen);

    popUp->Submit();
    // At 60 frames a second, 18 frames are 0.3 s; the 12 after them bring the total to 0.5 s, past
    // the end of the closing.
    Step(18);  // 0.3 s into the 0.4 s closing
    EXPECT_FALSE(engine->quitRequested());
    Step(12);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(engine->exitCode(), 0);
}

TEST_F(BackKey, ASecondPressOnTheOpenExitConfirmationClosesItWithoutQuitting) {
    BuildAndShowHome();
    PressBackAndStep();
    Step(30);
    ASSERT_TRUE(popUp->isOpen);
    PressBackAndStep();
    Step(30);
    EXPECT_FALSE(popUp->isOpen);
    // Here the dialog had 30 frames to grow, so the press closed it instead of asking again, and
    // the count stays at 1.
    EXPECT_EQ(PopUpsOpened(), 1);
    EXPECT_FALSE(engine->quitRequested());
}

TEST_F(BackKey, AHomeMenuBroughtBackByTheCoinsScreenIgnoresItDuringALaterRun) {
    BuildAndShowHome();
    Buttons::Instance->Purchase();
    UIPurchase::Instance->Back();  // a new home menu, registered with the navigator
    Step();
    GameManager::Instance->DoPlay();
    Step();
    PressBackAndStep();
    // A registered panel is asked before the run, so with this menu still registered the press
    // brings neither a pause nor the exit question.
    EXPECT_FALSE(GlobalData::isInPause);
    EXPECT_EQ(PopUpsOpened(), 0);
}

// Adds nothing to BackKey; it only gives the tests of loads and of the clock a suite name of their
// own.
class Loading : public BackKey {};

TEST_F(Loading, HomeFadesOutLoadsOnceForTwoQuickPressesAndFadesBackIn) {
    StartRun();
    EndRun();
    // These two pointers stay good through the load because the navigator is kept across loads.
    // Pointers to ordinary scene objects would not.
    Image* fade = Navigation::Instance->panel.get();
    SceneObject* fadeCanvas = &Navigation::Instance->canvas->object();
    const int loads = engine->sceneLoadCount();
    Buttons::Instance->Home();
    Step(3);
    Buttons::Instance->Home();
    EXPECT_TRUE(fadeCanvas->activeSelf());
    float before = 0;
    // The alpha is read before each step, so when the load happens `before` holds the value of the
    // last frame ahead of it. The limit of 60 frames turns a load that never comes into a failure
    // instead of an endless loop.
    for (int f = 0; f < 60 && engine->sceneLoadCount() == loads; ++f) {
        before = fade->color.a;
        Step();
    }
    EXPECT_EQ(engine->sceneLoadCount(), loads + 1);
    EXPECT_GE(before, 1.0f) << "fully covered before the load";
    Step(60);
    EXPECT_EQ(engine->sceneLoadCount(), loads + 1) << "the second press was dropped";
    EXPECT_LE(fade->color.a, 0.0f);
    EXPECT_FALSE(fadeCanvas->activeSelf());
    EXPECT_FALSE(Navigation::Instance->isLoading);
    EXPECT_TRUE(UIHome::Instance);
    EXPECT_EQ(LastScreen(), "Vexlor - Menu");
}

TEST_F(Loading, ReplayReloadsAtOnceAndTheRunStartsWithoutTheHomeMenu) {
    StartRun();
    EndRun();
    const int loads = engine->sceneLoadCount();
    const size_t menus = static_cast<size_t>(Count("Vexlor - Menu"));
    Buttons::Instance->Replay();
    Step();
    EXPECT_EQ(engine->sceneLoadCount(), loads + 1);
    EXPECT_FALSE(Navigation::Instance->canvas->object().activeSelf()) << "no fade";
    Step();  // the new scene's first frame
    EXPECT_TRUE(GlobalData::isInGamePlay);
    EXPECT_FALSE(GlobalData::isGameOver);
    // The load has run BuildScene again, so home and overlay now point into the new scene.
    EXPECT_FALSE(home->activeSelf());
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(static_cast<size_t>(Count("Vexlor - Menu")), menus) << "the menu was never shown";
}

TEST_F(Loading, SendingTheAppAwayDuringARunPausesAndComingBackPausesAgain) {
    BuildAndShowHome();
    engine->input().Push({InputEvent::Kind::AppPause});
    Step();
    EXPECT_EQ(PopUpsOpened(), 0) << "not in play";
    GameManager::Instance->DoPlay();
    Step();
    engine->input().Push({InputEvent::Kind::AppPause});
    Step();
    EXPECT_TRUE(popUp->isOpen) << "at once, without animation";
    EXPECT_EQ(Time::timeScale(), 0);
    engine->input().Push({InputEvent::Kind::AppResume});
    Step();
    EXPECT_EQ(PopUpsOpened(), 2);
    // The game was already paused when the app came back, yet the pause is reported and its dialog
    // opened a second time.
    EXPECT_EQ(Count("Vexlor - Pause"), 2);
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(Loading, ThePauseDialogsButtonRestartsTheClockBeforeTheDialogCloses) {
    StartRun();
    GameManager::Instance->DoPause();
    Step(10);
    test::TapOn(*engine, *popUp->submit);  // a real press, clock stopped
    EXPECT_FALSE(GlobalData::isInPause);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(popUp->isOpen);
    Step(30);
    EXPECT_FALSE(popUp->isOpen);
    EXPECT_EQ(Count("Vexlor - Game Play"), 2);
}

}  // namespace
}  // namespace vx
