/*
 * Runs scene 0 against scripted game services to check sign-in, the leaderboard and achievements
 * screens, and achievement reports. Each test calls Start with the answer sign-in is to give, then
 * presses home-screen buttons or sets the score, steps frames and reads the counters of the
 * services double. Start makes a new double and reopens the settings file, so counters begin
 * afresh while the stored sign-in flag and best score carry over. The last test puts the desktop's
 * own services in the double's place to count heap allocations.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SocialScene.h"
#include "core/EngineContext.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GlobalData.h"
#include "screens/PopUp.h"
#include "screens/UIHome.h"
#include "sdk/DesktopGameServices.h"
#include "storage/SettingsStore.h"
#include "support/AllocationCounter.h"

namespace vx {
namespace {

using S = GameServicesDouble::SignIn;
using Report = GameServicesDouble::ScoreReport;

class SignIn : public test::SocialScene {
  protected:
    // -1: absent.
    static int Flag() {
        // Looked up on each call because Start replaces the settings store; a kept reference would
        // dangle. HasKey tells a flag that was not written from a stored 0.
        SettingsStore& s = Context().Get<SettingsStore>();
        return s.HasKey(SocialService::IS_LOGGED_IN) ? s.GetInt(SocialService::IS_LOGGED_IN) : -1;
    }
    // An active pop-up isn't enough: the text must match too, so another message doesn't count as
    // the network problem.
    bool NetworkProblemShown() const {
        PopUp* p = PopUp::Instance.get();
        return p && p->canvas->object().activeSelf() &&
               p->details->text == "THERE WAS A PROBLEM CONNECTING TO NETWORK!";
    }
};

// Each case is a chain of starts over one settings file. In the second, the failed start stores 1;
// the next start therefore makes no attempt, though sign-in would succeed; the press then signs
// in, sets the flag to 0, opens the leaderboard and posts 12; the third start tries again by
// itself.
TEST_F(SignIn, OverRestartsTheFlagDecidesWhetherAStartTriesAndTheLeaderboardPressSignsIn) {
    struct Run {
        S atStart;
        std::optional<S> atPress;  // the answer when the leaderboard is pressed; none: no press
        bool triedAtStart;
        int flag;  // after the start and the press
        bool shown;
        bool popUp;
        std::vector<int64_t> posted;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;
    };
    const std::vector<Case> cases = {
        {"the first start signs in and posts the stored best at once",
         {{S::Succeed, {}, true, 0, false, false, {12}}}},
        {"a failed start sets the flag; the next start does not try; the press signs in",
         {{S::Fail, {}, true, 1, false, false, {}},
          {S::Succeed, S::Succeed, false, 0, true, false, {12}},
          {S::Succeed, {}, true, 0, false, false, {12}}}},
        {"a failure at the press opens the pop-up and not the screen",
         {{S::Fail, {}, true, 1, false, false, {}},
          {S::Succeed, S::Fail, false, 1, false, true, {}}}},
        {"signed in at start, the press opens the screen at once",
         {{S::Succeed, S::Fail, true, 0, true, false, {12}}}},
        {"an answer that never comes changes nothing",
         {{S::Never, {}, true, -1, false, false, {}},
          {S::Never, S::Never, true, -1, false, false, {}}}},
    };
    int folderIndex = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh data folder for each sequence of starts.
        settingsPath = folder / ("start" + std::to_string(folderIndex++) + ".db");
        // Opens the new file so the best score can be stored before the first start. Start
        // restarts on the same settingsPath and so finds the 12.
        Restart();
        Context().Get<SettingsStore>().SetInt(CONSTANT::BEST_SCORE_KEY, 12);
        int k = 0;
        for (const Run& run : c.runs) {
            SCOPED_TRACE(testing::Message() << "start " << ++k);
            Start(run.atStart);
            EXPECT_EQ(services->activations, 1) << "made the active platform at start";
            // Counted before the press, which may authenticate too.
            EXPECT_EQ(services->authenticateCalls, run.triedAtStart ? 1 : 0);
            if (run.atPress) {
                // Changed after the start, so the press can get a different answer from the one
                // the start got.
                services->signIn = *run.atPress;
                ASSERT_TRUE(UIHome::Instance);
                UIHome::Instance->Leaderboard();
                Step(2);
            }
            EXPECT_EQ(Flag(), run.flag);
            EXPECT_EQ(services->leaderboardShown, run.shown ? 1 : 0);
            EXPECT_EQ(NetworkProblemShown(), run.popUp);
            std::vector<int64_t> posted;
            for (const Report& r : services->scores) {
                posted.push_back(r.score);
                EXPECT_EQ(r.leaderboardId, "CgkIvexlor00leader");
            }
            EXPECT_EQ(posted, run.posted);
        }
    }
}

// With sign-in left unanswered, both buttons must do nothing visible, and a round must still start
// and score. The 180 frames are three seconds for play to begin.
TEST_F(SignIn, AnAnswerThatNeverComesLeavesTheGamePlayable) {
    Start(S::Never);
    UIHome::Instance->Leaderboard();
    UIHome::Instance->Achievement();
    Step(30);
    EXPECT_FALSE(NetworkProblemShown());
    EXPECT_EQ(services->leaderboardShown + services->achievementsShown, 0);
    ASSERT_TRUE(GameManager::Instance);
    GameManager::Instance->DoPlay();
    Step(180);
    EXPECT_TRUE(GlobalData::isInGamePlay);
    EXPECT_FALSE(GlobalData::isGameOver);
    Tap({360, 400});
    Step(2);
    EXPECT_EQ(ScoreManager::score, 1) << "taps still score";
}

// Fails and then succeeds within one start, so a failed press must not block a later one. The
// leaderboard count guards against the wrong screen opening.
TEST_F(SignIn, TheAchievementsScreenOpensLikeTheLeaderboard) {
    Start(S::Fail);
    services->signIn = S::Fail;
    UIHome::Instance->Achievement();
    Step(2);
    EXPECT_TRUE(NetworkProblemShown());
    EXPECT_EQ(services->achievementsShown, 0);
    services->signIn = S::Succeed;
    UIHome::Instance->Achievement();
    Step(2);
    EXPECT_EQ(services->achievementsShown, 1);
    EXPECT_EQ(services->leaderboardShown, 0);
}

class Achievements : public test::SocialScene {
  protected:
    // The ids reported while the score takes each value for one frame.
    std::vector<std::string> Run(const std::vector<int>& scores) {
        // Both counters run on from the double's start, so the state beforehand is noted and just
        // the difference is returned. Calls can thus follow each other within one start.
        const int before = services->progressReports;
        std::vector<std::string> unlocked = services->unlockOrder;
        for (int s : scores) {
            ScoreManager::score = s;
            Step();
        }
        // Kept apart from the returned ids because a repeated report raises this count without
        // adding an id: scores 5, 5, 5 give three reports and one unlock.
        reports = services->progressReports - before;
        return {services->unlockOrder.begin() + unlocked.size(), services->unlockOrder.end()};
    }
    int reports = 0;
};

TEST_F(Achievements, OnlyAnExactThresholdScoreUnlocksAndOnlyWhenSignedIn) {
    Start(S::Succeed);
    EXPECT_EQ(Run({3, 4, 5, 5, 5, 6}), std::vector<std::string>{"CgkIvexlor0achv001"});
    EXPECT_EQ(reports, 3) << "reported every frame the score stays on 5";
    // These values sit on both sides of each threshold from 50 to 1000, so a check for "at least"
    // instead of "equal" would unlock here.
    EXPECT_TRUE(Run({49, 51, 74, 76, 99, 101, 199, 201, 499, 501, 999, 1001}).empty())
        << "a score that jumps over a threshold unlocks nothing";
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Run({50, 75, 100, 200, 500, 1000}),
              (std::vector<std::string>{"CgkIvexlor0achv002", "CgkIvexlor0achv003",
                                        "CgkIvexlor0achv004", "CgkIvexlor0achv005",
                                        "CgkIvexlor0achv006", "CgkIvexlor0achv007"}));

    // A second start brings a new double with no unlocks, so an empty result can't come from
    // achievements unlocked above.
    Start(S::Fail);
    EXPECT_TRUE(Run({5, 50, 75, 100}).empty());
    EXPECT_EQ(reports, 0) << "a signed-out player's reports never reach the services";
}

TEST_F(Achievements, TheCheckEachFrameAllocatesNothing) {
    // The desktop's own services: a report of an unlocked one ends in a lookup. Made over the
    // store of the start they play in: a start makes the services, the store among them, anew.
    Start(S::Succeed);
    DesktopGameServices desktop(Context().Get<SettingsStore>(),
                                DesktopGameServices::Console::FromBuildSettings());
    // Takes the double's place after Start, which has already signed the social service in through
    // the double. The desktop services are then signed in themselves, with no callback to tell.
    engine->context().Install<GameServices>(&desktop);
    desktop.Activate();
    desktop.Authenticate(nullptr);
    SocialService* social = SocialService::Instance.get();
    ASSERT_TRUE(social);
    ScoreManager::score = 5;
    // Makes the first unlock outside the counted part, since it may allocate; the loop then
    // measures repeated reports.
    social->OnFrame();
    ASSERT_TRUE(desktop.IsUnlocked("CgkIvexlor0achv001"));
    // 5 takes the path that reports an unlocked achievement; 6 and 49 match no threshold. A
    // counter made for each score starts from zero, and 200 calls also reveal an allocation that
    // happens now and then.
    for (int score : {5, 6, 49}) {
        ScoreManager::score = score;
        test::AllocationCounter counter;
        for (int i = 0; i < 200; ++i) social->OnFrame();
        EXPECT_EQ(counter.count(), 0u) << score;
    }
    // Hands the context back to the fixture's double before the local desktop services are
    // destroyed, as the engine outlives them until TearDown.
    engine->context().Install<GameServices>(services.get());
}

}  // namespace
}  // namespace vx
