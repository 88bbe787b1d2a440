// The desktop game services' screens in the real scene, drawn offscreen: what they list, how
// they mark the best score and the unlocked achievements, and the two ways back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureShots.h"
#include "gameplay/CONSTANT.h"
#include "platform/ui/UiDriver.h"
#include "scene/ServiceScreens.h"
#include "screens/PopUp.h"
#include "screens/UIHome.h"
#include "sdk/DesktopGameServices.h"
#include "services/SocialService.h"
#include "sys/BuildSettings.h"
#include "ui/Text.h"

namespace vx::test {
namespace {

// Each test starts from a freshly opened scene that already has its leaderboard and achievement
// ids. A fatal failure in SetUp makes gtest skip the test body, so the tests may use `screens`
// without a null check. It is a plain pointer into the scene and is good only until TearDown.
class ServiceScreensShots : public PictureShots {
  protected:
    void SetUp() override {
        // The ids go in before the base SetUp, so the scene finds them from its first frame.
        BuildSettings::Set("leaderboard_id", "CgkIvexlor00leader");
        for (int i = 1; i <= 7; ++i)
            BuildSettings::Set("achievement_" + std::to_string(i) + "_id",
                               "CgkIvexlor0achv00" + std::to_string(i));
        PictureShots::SetUp();
        CONSTANT::LEADERBOARD_ID = "CgkIvexlor00leader";
        Frame(30);  // signed in at start (the first start), the home menu in
        ASSERT_TRUE(Context().Get<GameServices>().authenticated());
        ASSERT_TRUE(ServiceScreens::Instance);
        screens = ServiceScreens::Instance.get();
    }
    void TearDown() override {
        PictureShots::TearDown();
        // Build settings outlive a test, so the ids are blanked for whatever runs next in this
        // process, once the scene that used them is down.
        for (int i = 1; i <= 7; ++i)
            BuildSettings::Set("achievement_" + std::to_string(i) + "_id", "");
        BuildSettings::Set("leaderboard_id", "");
    }
    std::string TextOf(const Handle<SceneObject>& row, const char* child) {
        for (Transform* t : row->transform().children())
            if (t->object().name() == child)
                if (auto* text = t->object().GetComponent<Text>()) return text->text;
        return "<none>";
    }
    bool Has(const Handle<SceneObject>& row, const char* child) {
        for (Transform* t : row->transform().children())
            if (t->object().name() == child) return true;
        return false;
    }
    // Presses and releases at `at`, as the player's pointer does.
    void Tap(glm::vec2 at) {
        // Press and release get a frame each, so the scene steps once with the pointer down before
        // it comes up.
        engine->input().Push({InputEvent::Kind::PointerDown, at});
        Frame();
        engine->input().Push({InputEvent::Kind::PointerUp, at});
        Frame();
    }
    ServiceScreens* screens = nullptr;
};

TEST_F(ServiceScreensShots, TheLeaderboardListsTheScoresWithTheBestMarked) {
    // The best score is posted second of three, so neither posting order nor its reverse gives the
    // expected 31, 14, 9.
    for (int s : {14, 31, 9}) SocialService::SetScore(s);
    Frame();
    UIHome::Instance->Leaderboard();
    Frame(2);
    ASSERT_TRUE(screens->isShown());
    Keep("game-services-leaderboard");
    EXPECT_EQ(screens->title->text, "LEADERBOARD");
    // The first start posted the stored best, 0, as it signed in: no score on the board.
    ASSERT_EQ(screens->rows.size(), 3u);
    const std::vector<std::string> scores = {"31", "14", "9"};
    for (size_t i = 0; i < scores.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TextOf(screens->rows[i], "Score"), scores[i]);
        EXPECT_EQ(TextOf(screens->rows[i], "Rank"), std::to_string(i + 1));
        EXPECT_EQ(Has(screens->rows[i], "BestTag"), i == 0) << "only the best is marked";
    }
    EXPECT_EQ(screens->subtitle->text, "PLAYER  ·  BEST 31");
}

TEST_F(ServiceScreensShots, TheAchievementsShowTheSevenWithTheUnlockedOnesAsSuch) {
    // Each score stands for one frame, so that the game sees 5 and then 50 as it would in a run.
    ScoreManager::score = 5;
    Frame();
    ScoreManager::score = 50;
    Frame();
    // With the score back at 0 before the screen opens, the two unlocked rows must come from what
    // was recorded, not from the current score.
    ScoreManager::score = 0;
    UIHome::Instance->Achievement();
    Frame(2);
    ASSERT_TRUE(screens->isShown());
    Keep("game-services-achievements");
    EXPECT_EQ(screens->title->text, "ACHIEVEMENTS");
    EXPECT_EQ(screens->subtitle->text, "2 OF 7 UNLOCKED");
    ASSERT_EQ(screens->rows.size(), 7u);
    const std::vector<std::string> names = {"SCORE 5",   "SCORE 50",  "SCORE 75",   "SCORE 100",
                                            "SCORE 200", "SCORE 500", "SCORE 1,000"};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TextOf(screens->rows[i], "Name"), names[i]);
        // Scores 5 and 50 are rows 0 and 1; row 2, "SCORE 75", is the first still locked.
        EXPECT_EQ(TextOf(screens->rows[i], "State"), i < 2 ? "UNLOCKED" : "LOCKED");
    }
}

TEST_F(ServiceScreensShots, TheBackButtonAndTheBackKeyReturnToTheGameAndNothingElse) {
    UIHome::Instance->Leaderboard();
    Frame(2);
    ASSERT_TRUE(screens->isShown());
    // A press on the home menu's Play button, under the screen, does not reach it.
    SceneObject* play = engine->FindByName("PlayButton");
    ASSERT_TRUE(play);
    Tap(ScreenCentreOf(*play));
    EXPECT_TRUE(screens->isShown());
    EXPECT_FALSE(GlobalData::isInGamePlay);

    Tap(ScreenCentreOf(*engine->FindByName(ServiceScreens::kBackButton)));
    EXPECT_FALSE(screens->isShown());
    EXPECT_TRUE(screens->rows.empty());

    // Opened again by the other entry, which also shows that closing with the button leaves the
    // screens usable.
    UIHome::Instance->Achievement();
    Frame(2);
    ASSERT_TRUE(screens->isShown());
    engine->input().Push({InputEvent::Kind::Back});
    // As many frames as the exit question gets to open below, so one opened by mistake would be
    // seen here.
    Frame(30);
    EXPECT_FALSE(screens->isShown());
    EXPECT_FALSE(PopUp::Instance->isOpen) << "the key closed the screen, not asked to exit";
    engine->input().Push({InputEvent::Kind::Back});
    Frame(30);
    EXPECT_TRUE(PopUp::Instance->isOpen) << "and the home menu has the key again";
}

}  // namespace
}  // namespace vx::test
