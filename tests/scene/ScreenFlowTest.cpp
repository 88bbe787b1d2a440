/*
 * Plays scene 0 as a player would, by presses, taps and the back key, and checks which screen or
 * run state follows. Each test starts from a freshly loaded scene and steps the engine frame by
 * frame. Waiting is done on conditions with a frame limit, so animations and fades may vary in
 * length within it. Scene loads are counted to tell an immediate reload from one that waits for a
 * fade.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/Time.h"
#include "economy/IStore.h"
#include "foundation/GameBehaviour.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "platform/ui/UiDriver.h"
#include "scene/Panels.h"
#include "scene/Scene0.h"
#include "screens/PopUp.h"
#include "screens/SoundManager.h"
#include "screens/UI.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "services/AnalyticsService.h"
#include "support/AllocationCounter.h"
#include "support/GameFixture.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"

namespace {

using vx::SceneObject;

// The real scene 0, played only through the pointer and the back key.
class ScreenFlow : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        vx::test::UsePhoneScreen();
        // These statics outlive the engine, so a value left by an earlier test would carry over;
        // they are reset before the scene loads and can read them.
        ScoreManager::score = 0;
        ScoreManager::currentRuby = 0;
        GameManager::isToStartGame = false;
        SoundManager::isSound = false;
        analytics.sent.clear();
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
    }
    bool StepUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int f = 0; f < limit; ++f) {
            if (done()) return true;
            Step();
        }
        // The condition is tested before each step, so one that already holds costs no frame; this
        // last test covers the frame stepped at the limit.
        return done();
    }
    // A button on screen, pressed where a player sees it once it has come to rest.
    void Press(const char* name) {
        SceneObject* o = nullptr;
        glm::vec2 last{-1};
        ASSERT_TRUE(StepUntil([&] {
            o = engine->FindByName(name);
            if (!o) return false;
            const glm::vec2 at = vx::test::ScreenCentreOf(*o);
            const bool still = at == last;
            last = at;
            // Two frames in a row must give the same centre, and the hit test there must find this
            // very button. A button sliding in or lying under a dialog keeps the wait going.
            return still && vx::EventSystem::ButtonAt(*engine, at) == o->GetComponent<vx::Button>();
        })) << name
            << " never came to rest on top";
        vx::test::TapOn(*engine, *o);
    }
};

TEST_F(ScreenFlow, ANewcomersPathFromTheHomeMenuToLeavingTheGame) {
    Step();
    ASSERT_TRUE(UIHome::Instance) << "the home menu shows";
    EXPECT_EQ(LastScreen(), "Vexlor - Menu");

    Press(Panels::kPlayButton);
    EXPECT_TRUE(GlobalData::isInGamePlay);
    EXPECT_EQ(ScoreManager::score, 0) << "the press on Play is no lane tap";
    // The echo time is turned into frames at 60 per second; the extra frame makes up for the
    // cast's rounding down. Tapping sooner could lose a lane tap and leave the score short of 3.
    Step(static_cast<int>(GameManager::kStartPressEcho * 60) + 1);  // nor is a double tap's
    for (int i = 0; i < 3; ++i) {
        Tap({360, 400});
        Step(4);
    }
    EXPECT_EQ(ScoreManager::score, 3);

    // No more taps follow, so the run ends by itself.
    ASSERT_TRUE(StepUntil([] { return GlobalData::isGameOver; }));
    ASSERT_TRUE(StepUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 120));
    EXPECT_FALSE(UIHome::Instance);

    // Both later load checks count from here: replay makes it one more, going home two more.
    const int loads = engine->sceneLoadCount();
    Press(Panels::kReplayButton);
    EXPECT_EQ(engine->sceneLoadCount(), loads + 1) << "at once, no fade";
    Step();
    EXPECT_TRUE(GlobalData::isInGamePlay) << "the next run starts without the home menu";
    EXPECT_FALSE(GlobalData::isGameOver);
    EXPECT_FALSE(UIHome::Instance);

    // The replayed run is left untapped too, and its end brings the screen back for the Home
    // button.
    ASSERT_TRUE(StepUntil([] { return static_cast<bool>(UIGameOver::Instance); }));
    Press(Panels::kHomeButton);
    EXPECT_EQ(engine->sceneLoadCount(), loads + 1) << "home waits for the fade";
    ASSERT_TRUE(StepUntil([&] { return engine->sceneLoadCount() == loads + 2; }, 60));
    Step();
    ASSERT_TRUE(UIHome::Instance);
    EXPECT_FALSE(GlobalData::isInGamePlay);

    engine->input().Push({vx::InputEvent::Kind::Back});
    Step();
    ASSERT_TRUE(PopUp::Instance);
    EXPECT_EQ(PopUp::Instance->details->text, "ARE YOU SURE YOU WANT TO EXIT??");
    Press(Panels::kSubmitButton);  // "YES"
    // The quit request comes only some frames after the press, so it is checked as absent first
    // and then waited for.
    EXPECT_FALSE(engine->quitRequested()) << "the dialog closes first";
    ASSERT_TRUE(StepUntil([&] { return engine->quitRequested(); }, 60));
    EXPECT_EQ(engine->exitCode(), 0);
}

TEST_F(ScreenFlow, TheDialogKeepsPressesFromWhatIsUnderIt) {
    Step();
    SceneObject* play = engine->FindByName(Panels::kPlayButton);
    ASSERT_TRUE(play);
    const glm::vec2 at = vx::test::ScreenCentreOf(*play);
    EXPECT_TRUE(GameBehaviour::IsPointerOverUIObject(UI::Instance->canvas, at));
    EXPECT_FALSE(GameBehaviour::IsPointerOverUIObject(UI::Instance->canvas, {360, 400}));
    engine->input().Push({vx::InputEvent::Kind::Back});  // the exit confirmation covers Play
    Step(30);
    // Taps the bare point, since Press would wait for Play to be on top, which the dialog
    // prevents.
    vx::test::TapAt(*engine, at);
    EXPECT_FALSE(GlobalData::isInGamePlay);
    // A second Back closes the dialog; the 40 frames let it clear the point before the same tap is
    // tried again.
    engine->input().Push({vx::InputEvent::Kind::Back});
    Step(40);
    vx::test::TapAt(*engine, at);
    EXPECT_TRUE(GlobalData::isInGamePlay) << "uncovered again";
}

TEST_F(ScreenFlow, TheHomeMenuAllocatesNothingPerFrameNorForATapOnIt) {
    // Warmed up: the hit test's buffer has grown and the sequences of the scene's start are over.
    Tap({360, 400});
    Step(60);
    size_t allocations = 0;
    {
        vx::test::AllocationCounter counter;
        for (int i = 0; i < 120; ++i) {
            // Six taps fall within the 120 frames, at 0, 20 and so on up to 100, so both idle
            // frames and tap handling are measured.
            if (i % 20 == 0) Tap({360, 400});  // on no button
            Step();
        }
        // Read while the counter is alive, and compared outside its scope so that the assertions'
        // own work is not counted.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    // Shows that the taps really missed Play; a started run would have made the count one of
    // another screen.
    EXPECT_FALSE(GlobalData::isInGamePlay);
}

}  // namespace
