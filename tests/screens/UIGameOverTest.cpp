/*
 * Checks the screen shown after a run: its opening animation, which offers it makes, what taking
 * each offer does, and how it leaves. The tests set up stored settings, coin balance and clock
 * first, then activate the panel, because the offers are decided at that moment. Results are read
 * from the panel's boxes and from the recorded analytics events, sounds and opened pages. Frames
 * are stepped where an animation must run or a replaced panel must disappear.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreensScene.h"
#include "core/EngineContext.h"
#include "economy/ItemInfo.h"
#include "gameplay/GlobalData.h"
#include "storage/SettingsStore.h"
#include "sys/Clock.h"

namespace vx {
namespace {

using test::ScreensScene;

class GameOverScreen : public ScreensScene {
  protected:
    void SetUp() override {
        ScreensScene::SetUp();
        BuildAndShowHome();
        GameManager::Instance->DoPlay();
        GlobalData::isGameOver = true;
    }
    // Every call puts a new panel in place of the current one, so a pointer from an earlier call
    // must not be used once a later call has been followed by a frame.
    UIGameOver* Show() {
        ui->ActivePanel(gameOverTemplate);
        return UIGameOver::Instance.get();
    }
    static bool Shown(const Handle<SceneObject>& o) { return o->activeSelf(); }
    // Which of video, gift, character and like boxes are shown.
    static std::vector<bool> Offers(const UIGameOver& s) {
        return {Shown(s.UIGetCoinWithVideo), Shown(s.UICoinBox), Shown(s.UICharacterGiftBox),
                Shown(s.UIFBLike)};
    }
    // Makes the free gift not due: the offer is stamped with the current time and the first-time
    // offer is marked as used. A test that overrides the clock has to do so before calling this.
    static void GiftTaken() {
        IncentiveService::SaveCurrentTime(IncentiveService::DAILY_OFFER_TIME);
        IncentiveService::SetFlagToFirstTimeOffer();
    }
};

TEST_F(GameOverScreen, ItTurnsTheCountersWhiteMovesTheScoreAndSlidesItsBarIn) {
    scoreText->color = rubyText->color = Color(0.9f, 0.2f, 0.2f, 1);
    // Stored before the screen is shown, since showing it is what writes the best score into the
    // text.
    Context().Get<SettingsStore>().SetInt(CONSTANT::BEST_SCORE_KEY, 42);
    UIGameOver* s = Show();
    ASSERT_TRUE(s);
    Text* best = ScoreManager::Instance->UIBestScore.get();
    EXPECT_EQ(best->text, "BEST 42");
    // Starts below any position the bar takes, so the first frame already replaces it and the
    // maximum is a real position.
    float highest = -1000;
    for (int f = 0; f < 40; ++f) {
        Step();
        highest = std::max(highest, s->UIGameOverBottomButtons->transform().localPosition().y);
    }
    EXPECT_FLOAT_EQ(highest, 20) << "overshoots before it settles";
    EXPECT_EQ(s->UIGameOverBottomButtons->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(scoreParent->transform().localPosition(), glm::vec3(0, -25, 0));
    EXPECT_EQ(scoreText->color, Color(1, 1, 1, 1)) << "the last step lands on white exactly";
    EXPECT_EQ(rubyText->color, Color(1, 1, 1, 1));
}

TEST_F(GameOverScreen, TheOffersShownAreTheOnesDue) {
    SceneObject* character = engine->CreateTemplate("char2");
    character->AddComponent<ItemInfo>();
    struct Case {
        const char* name;
        bool giftTaken;
        int coins;
        bool liked;
        std::vector<bool> offers;  // video, gift, character, like
        std::vector<std::string> reported;
    };
    // Coins of 100 and 99 sit on both sides of the price: with 100 the character is offered, with
    // 99 it is not. The like box appears only when neither of the other two is due, and the video
    // column stays false throughout.
    const std::vector<Case> cases = {
        {"a fresh start: the first free gift",
         false,
         0,
         false,
         {false, true, false, false},
         {"FREE_GIFT_OFFERED"}},
        {"enough coins for a character",
         true,
         150,
         false,
         {false, false, true, false},
         {"CHARACTER_UNLOCK_OFFERED"}},
        {"gift and character together",
         false,
         100,
         false,
         {false, true, true, false},
         {"FREE_GIFT_OFFERED", "CHARACTER_UNLOCK_OFFERED"}},
        {"nothing else: the page like, alone",
         true,
         99,
         false,
         {false, false, false, true},
         {"SHARE_BUTTON_OFFERED"}},
        {"nothing at all once the page was liked", true, 0, true, {false, false, false, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and balance carry over from case to case, so each case writes all of them. The
        // gift is marked as taken only after these resets, which would otherwise wipe the mark.
        Context().Get<SettingsStore>().SetString(IncentiveService::DAILY_OFFER_TIME, "");
        Context().Get<SettingsStore>().SetInt(IncentiveService::FIRST_TIME_OFFER, 0);
        Context().Get<SettingsStore>().SetInt(IncentiveService::IS_LIKED, c.liked ? 1 : 0);
        if (c.giftTaken) GiftTaken();
        // The balance is moved by the difference to the wanted amount. Going from 150 to 100 takes
        // 50, from 100 to 99 takes 1, and an equal balance is left alone.
        const int have = IStore::GetBalance("vc");
        if (have < c.coins) IStore::Give("vc", c.coins - have);
        if (have > c.coins) IStore::Take("vc", have - c.coins);
        PurchaseManager::Instance->itemPrefabs = {character};
        // Cleared just before showing, so that the events compared below come from this one
        // screen.
        analytics.sent.clear();
        UIGameOver* s = Show();
        EXPECT_EQ(Offers(*s), c.offers);
        EXPECT_EQ(Events(), c.reported);
        Step();
    }
}

TEST_F(GameOverScreen, TheFreeGiftIsDueAgainADayAfterItWasTaken) {
    using namespace std::chrono;
    const auto start = system_clock::now();
    // The override comes before the gift is taken, so the stored time is exactly `start` and the
    // offsets below are exact.
    SetClockOverride(start);
    GiftTaken();
    struct Case {
        seconds later;
        bool due;
    };
    // One second short of a day is 86399 s and not yet due, 86400 s is due. A clock set back by 30
    // hours gives a negative age, which must not count as a day passed.
    for (const Case& c :
         {Case{hours(24) - seconds(1), false}, Case{hours(24), true}, Case{-hours(30), false}}) {
        SetClockOverride(start + c.later);
        EXPECT_EQ(Show()->UICoinBox->activeSelf(), c.due) << c.later.count() << " s later";
        Step();
    }
    // The override outlasts the fixture's objects, so the real clock is put back for the tests
    // that follow.
    SetClockOverride(std::nullopt);
}

TEST_F(GameOverScreen, LikingThePageGivesTwentyCoinsOnceAndOpensThePage) {
    // With the gift out of the way and no coins for a character, the like box is the offer that
    // remains.
    GiftTaken();
    SoundManager::isSound = true;
    UIGameOver* s = Show();
    ASSERT_TRUE(s->UIFBLike->activeSelf());
    s->FBLike();
    EXPECT_EQ(IStore::GetBalance("vc"), 20);
    EXPECT_FALSE(s->UIFBLike->activeSelf());
    EXPECT_TRUE(s->coinParticle->isPlaying());
    EXPECT_EQ(sounds.count(celebrateClip), 1u);
    EXPECT_EQ(opened, std::vector<std::string>{"https://social.example/vexlor"});
    EXPECT_EQ(LastEvent(), "SHARE_BUTTON_CLICKED");
    Step();
    EXPECT_FALSE(Show()->UIFBLike->activeSelf()) << "never offered again";
}

TEST_F(GameOverScreen, TheVideoOfferHidesEvenWithNoVideoToShow) {
    UIGameOver* s = Show();
    // Switched on by hand, as this scene has no video and would leave the box hidden; the check
    // below then proves that the call hid it.
    s->UIGetCoinWithVideo->SetActive(true);
    s->GetCoinWithVideoWatch();
    EXPECT_FALSE(s->UIGetCoinWithVideo->activeSelf());
    EXPECT_EQ(IStore::GetBalance("vc"), 0) << "no video, no reward";
    EXPECT_EQ(LastEvent(), "COIN_VIDEO_TAKEN");
}

TEST_F(GameOverScreen, AGiftPanelOpensFromItsBoxAndLeadsBackToANewGameOverScreen) {
    GiftTaken();
    struct Case {
        const char* name;
        void (UIGameOver::*open)();
        const char* reported;
        std::function<bool()> panelShown;
    };
    const std::vector<Case> cases = {
        {"free gift", &UIGameOver::OpenFreeGiftPanel, "FREE_GIFT_TAKEN",
         [] { return static_cast<bool>(UIFreeGift::Instance); }},
        {"character gift", &UIGameOver::OpenCharacterGiftPanel, "CHARACTER_UNLOCK_OFFER_TAKEN",
         [] { return static_cast<bool>(UICharacterGift::Instance); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIGameOver* s = Show();
        // Lets the bar finish sliding in and rest at 0, so a position under -300 later can only
        // belong to a new slide.
        Step(40);
        (s->*c.open)();
        EXPECT_EQ(LastEvent(), c.reported);
        Step();
        EXPECT_FALSE(UIGameOver::Instance);
        EXPECT_TRUE(c.panelShown());
        EXPECT_FALSE(rubyParent->activeSelf()) << "the panel hides the coin counter";
        // Drops the event of opening the panel, so that only what the returning screen reports is
        // left.
        analytics.sent.clear();
        PressBackAndStep();  // the panel's own Back
        ASSERT_TRUE(UIGameOver::Instance);
        EXPECT_FALSE(c.panelShown());
        EXPECT_TRUE(rubyParent->activeSelf());
        EXPECT_EQ(Events(), std::vector<std::string>{"SHARE_BUTTON_OFFERED"})
            << "the offers are decided anew";
        EXPECT_LT(UIGameOver::Instance->UIGameOverBottomButtons->transform().localPosition().y,
                  -300)
            << "and the bar slides in again";
        Step(40);
    }
}

TEST_F(GameOverScreen, HidingSlidesTheBarAwayCallsBackAndGoes) {
    UIGameOver* s = Show();
    Step(40);
    int done = 0;
    // Adding the flag counts calls made with true. The callback does not run inside the call but
    // by the next frame, and the panel is gone one frame after that.
    s->Hide([&](bool v) { done += v; });
    EXPECT_EQ(done, 0);
    Step();
    EXPECT_EQ(done, 1);
    Step();
    EXPECT_FALSE(UIGameOver::Instance);
}

}  // namespace
}  // namespace vx
