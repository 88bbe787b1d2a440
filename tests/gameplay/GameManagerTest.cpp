/*
 * Drives whole runs through the flow controller and checks what each step leaves behind: the
 * GlobalData flags, the score and ruby texts, the time scale, the stored scores and the ordered
 * list of screen reports. The controller resets the run and opens the home menu in a scene's first
 * frame, so the tests step once before they call it. Statics carry state over a reload: the score
 * goes back to 0, the rubies stay, and isToStartGame decides whether the new scene stops at the
 * home menu or starts playing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunScene.h"
#include "core/EngineContext.h"
#include "core/Time.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GlobalData.h"
#include "storage/SettingsStore.h"
#include "support/AllocationCounter.h"

namespace {

using Reports = std::vector<std::string>;

class GameFlow : public vx::test::RunScene {
  protected:
    static void SetAllFlags(bool v) {
        GlobalData::isInGamePlay = GlobalData::isToStartTap = GlobalData::isToSwitch = v;
        GlobalData::isGameOver = GlobalData::isInPause = v;
    }
    // Reads the settings store itself, so a test sees what was saved and not just what the score
    // fields hold.
    static int Stored(const char* key) {
        return vx::Context().Get<vx::SettingsStore>().GetInt(key);
    }
};

TEST_F(GameFlow, TheFirstFrameResetsTheRunAndShowsTheHomeMenu) {
    // Everything starts at the opposite of what is expected, and the home menu is switched off
    // below, so each check needs the first frame to have done its work.
    SetAllFlags(true);
    ScoreManager::score = 7;
    ScoreManager::currentRuby = 13;
    extraScene = [this](vx::Engine&) { home->SetActive(false); };
    Build();
    Step();
    EXPECT_FALSE(GlobalData::isInGamePlay);
    EXPECT_FALSE(GlobalData::isGameOver);
    EXPECT_FALSE(GlobalData::isToStartTap);
    EXPECT_FALSE(GlobalData::isToSwitch);
    EXPECT_TRUE(GlobalData::isInPause);  // left alone by a reset
    EXPECT_EQ(ScoreManager::score, 0);
    EXPECT_EQ(scoreText->text, "0");
    EXPECT_EQ(rubyText->text, "13");
    EXPECT_TRUE(home->activeSelf());
    // Opening the home menu sends no screen report; the first one comes with play.
    EXPECT_TRUE(Screens().empty());
    Step(30);
    EXPECT_EQ(platforms->currentActiveSets, 0);  // nothing runs in Home
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(GameFlow, PlayTurnsGamePlayOnWithinTheCallAndArmsTheGroundCheckLater) {
    Build();
    Step();
    GameManager::Instance->DoPlay();
    EXPECT_EQ(Screens(), Reports{"Vexlor - Game Play"});
    EXPECT_TRUE(GlobalData::isInGamePlay);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(tutorial->object().activeSelf());
    EXPECT_FALSE(platforms->isSet);
    Step(15);  // 0.25 s
    EXPECT_FALSE(platforms->isSet);
    // 21 frames in all, or 0.35 s: the ground check is armed between 0.25 s and 0.35 s after play
    // starts.
    Step(6);
    EXPECT_TRUE(platforms->isSet);
}

TEST_F(GameFlow, GameOverSavesTheScoresAndCelebratesOnlyANewBestAboveFive) {
    struct Case {
        int best, score;
        bool celebrated;
    };
    // A celebration needs both a score above the old best and a score above 5. So 0 -> 5 is stored
    // as the new best without one, and 6 -> 6 only equals the best.
    const std::vector<Case> cases = {{0, 6, true}, {0, 5, false}, {6, 6, false}, {6, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.best << " -> " << c.score);
        // Rebuilds the fixture for each case, so that sounds, statics and stored scores of the
        // last one do not count. The best score is then stored before the run starts.
        TearDown();
        SetUp();
        vx::Context().Get<vx::SettingsStore>().SetInt(CONSTANT::BEST_SCORE_KEY, c.best);
        StartRun();
        Step();
        ScoreManager::score = c.score;
        GameManager::Instance->DoGameOver();
        EXPECT_TRUE(GlobalData::isGameOver);
        // The end of a run leaves isInGamePlay on, so code that needs a live run has to look at
        // isGameOver as well.
        EXPECT_TRUE(GlobalData::isInGamePlay);
        EXPECT_EQ(LastScreen(), "Vexlor - Game Over");
        EXPECT_EQ(Stored(CONSTANT::BEST_SCORE_KEY), std::max(c.best, c.score));
        EXPECT_EQ(Stored(CONSTANT::LAST_SCORE_KEY), c.score);
        EXPECT_EQ(sounds.count(celebrateClip), c.celebrated ? 1u : 0u);
        EXPECT_EQ(score->bestScoreParticle->object().activeSelf(), c.celebrated);
    }
}

TEST_F(GameFlow, GameOverFadesTheTapHintOnTheFlowControllersObject) {
    StartRun();
    // Gives the hint time to fade in fully; otherwise a hint that was never visible would pass the
    // check at the end.
    Step(40);
    auto& hint = *tutorial->texts[0];
    ASSERT_GT(hint.color.a, 0.99f);
    GameManager::Instance->DoGameOver();
    Step(30);
    EXPECT_LT(hint.color.a, 0.01f);
}

TEST_F(GameFlow, PauseIsIgnoredOutsidePlayAndAfterTheRunEnded) {
    Build();
    Step();
    SoundManager::isSound = true;      // a dialog opening would sound
    GameManager::Instance->DoPause();  // home
    StartRun();
    Step();
    GameManager::Instance->DoGameOver();
    // Counted after the game-over report, so that any further one must come from the pause.
    const size_t reports = Screens().size();
    GameManager::Instance->DoPause();  // over
    EXPECT_EQ(Screens().size(), reports);
    EXPECT_FALSE(GlobalData::isInPause);
    EXPECT_FALSE(popUp->IsOpen());
    EXPECT_EQ(sounds.count(popUpClip), 0u) << "no dialog opened";
    EXPECT_EQ(vx::Time::timeScale(), 1);
}

TEST_F(GameFlow, EachPauseReportsAndReopensTheDialogAndItsButtonResumes) {
    StartRun();
    Step();
    SoundManager::isSound = true;  // each opening sounds
    // The second pause comes without a resume in between, with the dialog still open and time
    // stopped, and still has to report, sound and fill in the dialog again.
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        // What the last opening left on the dialog goes, so only this one can put it back.
        popUp->details->SetText("");
        popUp->submitTextValue->SetText("");
        popUp->warningImage->SetActive(false);
        popUp->cancel->SetActive(true);
        GameManager::Instance->DoPause();
        EXPECT_TRUE(GlobalData::isInPause);
        EXPECT_EQ(vx::Time::timeScale(), 0);
        EXPECT_EQ(sounds.count(popUpClip), static_cast<size_t>(i)) << "opened anew";
        EXPECT_TRUE(popUp->IsOpen());  // at once, without animation
        EXPECT_TRUE(popUp->cancelAnimation);
        EXPECT_EQ(popUp->details->text, "RESUME GAME??");
        EXPECT_TRUE(popUp->submit->activeSelf());
        EXPECT_EQ(popUp->submitTextValue->text, "RESUME");
        EXPECT_FALSE(popUp->cancel->activeSelf()) << "no cancel label, no cancel button";
        EXPECT_TRUE(popUp->warningImage->activeSelf());
        Step(20);
    }
    EXPECT_EQ(Screens(), (Reports{"Vexlor - Game Play", "Vexlor - Pause", "Vexlor - Pause"}));

    // Submit runs the resume callback within the call, while the dialog itself needs some frames
    // to close. The three reports so far and the one from resuming make the four counted below.
    popUp->Submit();
    EXPECT_FALSE(GlobalData::isInPause);  // resumed before the dialog closes
    EXPECT_EQ(vx::Time::timeScale(), 1);
    EXPECT_EQ(LastScreen(), "Vexlor - Game Play");
    EXPECT_TRUE(popUp->IsOpen());
    Step(30);
    EXPECT_FALSE(popUp->IsOpen());
    EXPECT_EQ(Screens().size(), 4u);  // the callback ran once
}

TEST_F(GameFlow, ARunReportsPlayPausePlayAndGameOverInOrder) {
    playerStart = {10, 0.25f, 1};  // no ground: the run ends once the holder is in place
    StartRun();
    Step();
    GameManager::Instance->DoPause();
    Step(60);  // frozen: the holder does not move, the run cannot end
    EXPECT_FALSE(GlobalData::isGameOver);
    popUp->Submit();
    ASSERT_GT(StepUntil([] { return GlobalData::isGameOver; }), 0);
    // Runs on for a second after the end, so that a second game-over report would show up in the
    // list.
    Step(60);
    EXPECT_EQ(Screens(), (Reports{"Vexlor - Game Play", "Vexlor - Pause", "Vexlor - Game Play",
                                  "Vexlor - Game Over"}));
}

TEST_F(GameFlow, ReplayReloadsTheSceneAndTheNextRunStartsAtOnceWithoutTheHomeMenu) {
    StartRun();
    Step();
    for (int i = 0; i < 3; ++i) {
        Tap();
        Step(2);
    }
    ASSERT_EQ(ScoreManager::score, 3);
    GameManager::Instance->DoGameOver();
    // Set to be found again after the reload, where the score has gone back to 0 but the rubies
    // have not.
    ScoreManager::currentRuby = 4;
    // The handle follows the old object and turns false when the reload destroys it, while
    // Instance comes to name the new scene's controller.
    const vx::Handle<GameManager> oldFlow = GameManager::Instance;
    const int loads = engine->sceneLoadCount();

    GameManager::Instance->DoReplay();
    // This static carries the request over the reload; the new scene's first frame uses it up, so
    // a later plain reload stops at the home menu.
    EXPECT_TRUE(GameManager::isToStartGame);
    Step();  // the reload happens at the end of this frame
    EXPECT_EQ(engine->sceneLoadCount(), loads + 1);
    EXPECT_FALSE(oldFlow);
    Step();  // the new scene's first frame
    ASSERT_TRUE(GameManager::Instance);
    EXPECT_FALSE(GameManager::isToStartGame);
    EXPECT_TRUE(GlobalData::isInGamePlay);
    EXPECT_FALSE(GlobalData::isGameOver);
    EXPECT_FALSE(home->activeSelf());
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(ScoreManager::score, 0);
    EXPECT_EQ(scoreText->text, "0");
    EXPECT_EQ(rubyText->text, "4");
    EXPECT_EQ(LastScreen(), "Vexlor - Game Play");
    EXPECT_EQ(platforms->currentActiveSets, 1);  // spawning began in the same frame
    Tap();
    Step();
    EXPECT_EQ(ScoreManager::score, 1);
}

TEST_F(GameFlow, AReloadWithoutReplayStopsAtTheHomeMenu) {
    StartRun();
    Step();
    GameManager::Instance->DoGameOver();
    Navigation::Instance->LoadScene(0, true);
    // 0.6 s is 36 frames, which leaves 4 for the reload and the new scene's first frame.
    Step(40);  // the fade-in before the reload takes 0.6 s
    EXPECT_FALSE(GlobalData::isInGamePlay);
    EXPECT_FALSE(GlobalData::isGameOver);
    EXPECT_TRUE(home->activeSelf());
    EXPECT_EQ(platforms->currentActiveSets, 0);
}

TEST_F(GameFlow, SteadyPlayAllocatesNothingPerFrame) {
    // Sets long enough that the three active ones always reach ahead of the cube, made of
    // ten-unit platforms of which every other one on average carries a ruby.
    std::vector<vx::test::PieceShape> pieces;
    for (float z = 0; z < 70; z += 10) pieces.push_back({0, z, z + 10, 3});
    sets = {
        {"set0", 70, true, pieces, true}, {"set1", 70, false, pieces}, {"set2", 70, true, pieces}};
    Build();
    platforms->rubyShowThreesold = 0;
    Step();
    GameManager::Instance->DoPlay();
    // Taps every half second: score, sound, speed steps, lane changes over three-lane-wide
    // ground; rubies and colour switchers are picked up, sets are retired and reused.
    const auto play = [&](int frames) {
        // A tap falls on frame 0 and every 30th after it. The 2400 warm-up frames divide evenly by
        // 30, so the rhythm carries on into the counted stretch.
        for (int f = 0; f < frames; ++f) {
            if (f % 30 == 0) Tap();
            Step();
        }
    };
    // 40 s of warm-up, so that lists and pools have grown to their working size before counting
    // starts.
    play(60 * 40);
    ASSERT_FALSE(GlobalData::isGameOver);
    const int scoreBefore = ScoreManager::score;
    const int coinsBefore = IStore::GetBalance("vc");
    const float zBefore = PlayerPosition().z;
    size_t allocations = 0;
    {
        // Only play runs while the counter lives. Its count is read before the scope ends, and the
        // checks come afterwards, so their own allocations stay out of it.
        vx::test::AllocationCounter counter;
        play(60 * 10);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(GlobalData::isGameOver);
    // 600 frames with a tap every 30 make 20 taps, one point each. This and the checks below prove
    // that the counted stretch was real play and not an idle scene.
    EXPECT_EQ(ScoreManager::score, scoreBefore + 20);
    EXPECT_GT(PlayerPosition().z - zBefore, 70);  // sets were retired and reused meanwhile
    EXPECT_GT(IStore::GetBalance("vc"), coinsBefore);
}

}  // namespace
