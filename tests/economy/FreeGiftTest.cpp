/*
 * Drives the free-gift panel inside scene 0, with the store and the clock under the tests'
 * control: what the box pays, when back may leave it, and when the game-over screen offers the
 * gift again. The usual path is Start, then OpenFreeGift, which taps the gift box on the game-over
 * screen and waits for the panel's box to land. Opening stores the time at once and pays about a
 * second later, so the tests step kSecond frames before they expect coins. Screens come and go
 * along the way, so their Instance is read again after each switch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/EngineContext.h"
#include "economy/GiftScene.h"
#include "ui/Text.h"
#include "ui/UIParticleSystem.h"

namespace {

using namespace std::chrono_literals;
using vx::test::GiftScene;

using FreeGift = GiftScene;

TEST_F(FreeGift, ItPaysTwentyOnceDespiteADoubleTap) {
    Start();
    UIFreeGift& gift = OpenFreeGift();
    // A baseline, so that a celebration sound played on the way to the panel does not count.
    const int celebrated = Played("celebrate");
    Tap(gift.UIGiftBox);
    Tap(gift.UIGiftBox);  // within the first second of the opening
    // Called directly, past the button, so OpenGiftBox itself has to ignore a repeat while an
    // opening runs.
    gift.OpenGiftBox();
    Step(kSecond);
    EXPECT_EQ(IStore::GetBalance("vc"), 20);
    EXPECT_EQ(store.calls("vc").gives, 1);
    EXPECT_EQ(Played("celebrate") - celebrated, 1);
    ASSERT_TRUE(Shown(&gift.UIGiftValue->object()));
    EXPECT_EQ(gift.UIGiftValue->text, "20");
    EXPECT_FALSE(Shown(gift.UIGiftBox));
    EXPECT_TRUE(gift.coinParticleSystem->isPlaying());
    gift.OpenGiftBox();  // once opened, the gift is spent
    Step(kSecond);
    EXPECT_EQ(IStore::GetBalance("vc"), 20);
}

// The panel is activated directly for each further draw, because the game-over screen would not
// offer a second gift on the same day. Each new panel gets the two-entry table again before it is
// opened.
TEST_F(FreeGift, EveryEntryOfTheGiftTableCanBeDrawn) {
    Start();
    UIFreeGift& gift = OpenFreeGift();
    gift.giftvalues = {5, 7};
    std::vector<int> drawn;
    gift.OpenGiftBox();
    Step(kSecond);
    drawn.push_back(IStore::GetBalance("vc"));
    for (int i = 0; i < 20; ++i) {
        UI::Instance->ActivePanel(UI::Instance->freeGiftPrefab);
        Step();
        UIFreeGift& again = *UIFreeGift::Instance;
        again.giftvalues = {5, 7};
        // The balance grows across the draws, so each amount is the difference from the balance
        // just before.
        const int before = IStore::GetBalance("vc");
        again.OpenGiftBox();
        Step(kSecond);
        drawn.push_back(IStore::GetBalance("vc") - before);
        EXPECT_EQ(again.UIGiftValue->text, std::to_string(drawn.back()));
    }
    // With 21 draws and both entries equally likely, one of them would be missed about once in a
    // million runs (2 × 0.5^21).
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 5), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 7), drawn.end());
    for (int d : drawn) EXPECT_TRUE(d == 5 || d == 7) << d;
}

TEST_F(FreeGift, TheBoxDropsInAndSquashesAsItLands) {
    Start();
    // OpenFreeGift would not do here: it steps 30 frames more, and the fall would be over before
    // it could be watched.
    Tap(GameOver().UICoinBox);
    ASSERT_TRUE(UIFreeGift::Instance);
    vx::Transform& holder = UIFreeGift::Instance->UIGiftBoxHolder->transform();
    EXPECT_FALSE(Shown(&UIFreeGift::Instance->UIGiftValue->object()));
    EXPECT_LE(holder.localPosition().y, 530);
    EXPECT_GT(holder.localPosition().y, 400) << "it starts 530 units up";
    // Starts at the unsquashed scale, so a box that never squashes leaves it at 1 and fails the
    // 0.75 check below.
    float lowest = 1;
    for (int f = 0; f < 30; ++f) {
        Step();
        lowest = std::min(lowest, holder.localScale().y);
    }
    EXPECT_EQ(holder.localPosition(), glm::vec3(0));
    EXPECT_FLOAT_EQ(lowest, 0.75f);
    EXPECT_EQ(holder.localScale(), glm::vec3(1, 1, 0));
}

// Back — the back button or the device's back key — by the moment it is pressed.
struct BackCase {
    const char* name;
    bool tapBox;        // the box was tapped ...
    // Read only when tapBox is true; the rows without a tap leave it at 0.
    int framesAfter;    // ... this many frames before back
    bool byKey;         // the device's back key, or else a tap on the back button
    bool closes;        // back leads to a new game-over screen
    bool giftBoxAfter;  // that screen offers the gift again
    int coins;          // the balance in the end
};

class FreeGiftBack : public GiftScene, public ::testing::WithParamInterface<BackCase> {};

TEST_P(FreeGiftBack, ClosesOnlyWhileTheBoxIsNotOpening) {
    const BackCase& c = GetParam();
    Start();
    UIFreeGift& gift = OpenFreeGift();
    const vx::Handle<vx::SceneObject> backButton = gift.backButton;
    // Measured while the button is still shown, so the same spot can be pressed after the opening
    // has hidden it.
    const glm::vec2 backAt = vx::test::ScreenCentreOf(*backButton.get());
    if (c.tapBox) {
        Tap(gift.UIGiftBox);
        Step(c.framesAfter);
    }
    if (c.byKey) {
        PressBack();
    } else {
        EXPECT_EQ(Shown(backButton), c.closes) << "the back button hides while the box opens";
        // TapAt rather than Tap, since Tap expects a button on top at that spot and there is none
        // while the box opens.
        vx::test::TapAt(*engine, backAt);
    }
    Step();
    EXPECT_EQ(static_cast<bool>(UIFreeGift::Instance), !c.closes);
    EXPECT_EQ(static_cast<bool>(UIGameOver::Instance), c.closes);
    if (!c.closes) {
        // Even the row that presses back one frame after the tap is past the payment after these
        // 60 frames, so a refused back must not have cancelled the coins.
        Step(kSecond);  // the opening goes on and pays
        ASSERT_TRUE(UIFreeGift::Instance);
        EXPECT_TRUE(UIFreeGift::Instance->isToClose);
        EXPECT_TRUE(Shown(UIFreeGift::Instance->backButton));
        PressBack();
        Step();
        EXPECT_FALSE(UIFreeGift::Instance) << "once opened, back leaves";
    }
    EXPECT_EQ(IStore::GetBalance("vc"), c.coins);
    ASSERT_TRUE(UIGameOver::Instance);
    // The same wait as in GameOver, so that the offers are up before the gift box is looked for.
    Step(40);
    EXPECT_EQ(Shown(UIGameOver::Instance->UICoinBox), c.giftBoxAfter);
}

// The payment comes about 60 frames after the tap, so 1, 30 and 58 fall inside the opening and 70
// falls after it. An unopened gift is offered again on the next screen; an opened one is not.
INSTANTIATE_TEST_SUITE_P(ByMoment, FreeGiftBack,
                         ::testing::Values(
                             //      name               tap  after  key    closes giftAfter coins
                             BackCase{"ButtonBeforeTheTap", false, 0, false, true, true, 0},
                             BackCase{"KeyBeforeTheTap", false, 0, true, true, true, 0},
                             BackCase{"ButtonWhileOpening", true, 30, false, false, false, 20},
                             BackCase{"KeyWhileOpening", true, 1, true, false, false, 20},
                             BackCase{"KeyJustBeforeThePay", true, 58, true, false, false, 20},
                             BackCase{"ButtonOnceOpened", true, 70, false, true, false, 20},
                             BackCase{"KeyOnceOpened", true, 70, true, true, false, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreeGift, TheCounterOfThePlayScreenHidesWhileThePanelIsUp) {
    Start();
    const auto& counter = ScoreManager::Instance->rubyParent;
    // Switched on first, so that the hiding and the return are both real changes.
    counter->SetActive(true);
    OpenFreeGift();
    EXPECT_FALSE(counter->activeSelf());
    PressBack();
    EXPECT_TRUE(counter->activeSelf());
}

TEST_F(FreeGift, TheClockAndTheFirstTimeFlagAreWrittenWhenTheOpeningStarts) {
    Start();
    UIFreeGift& gift = OpenFreeGift();
    EXPECT_EQ(Stored(IncentiveService::DAILY_OFFER_TIME), "2026_3_7_9_5_2")
        << "the first game over started the clock";
    EXPECT_EQ(vx::Context().Get<vx::SettingsStore>().GetInt(IncentiveService::FIRST_TIME_OFFER), 0);
    // The start is 9:05:02, so the opening happens at 14:09:02, stored without leading zeros as
    // 14_9_2.
    vx::SetClockOverride(kStart + 5h + 4min);
    Tap(gift.UIGiftBox);
    EXPECT_EQ(Stored(IncentiveService::DAILY_OFFER_TIME), "2026_3_7_14_9_2");
    EXPECT_EQ(vx::Context().Get<vx::SettingsStore>().GetInt(IncentiveService::FIRST_TIME_OFFER), 1);
    EXPECT_EQ(IStore::GetBalance("vc"), 0) << "the coins come a second later";
    // One second on, a second write at the payment would store 14_9_3, which the last check would
    // catch.
    vx::SetClockOverride(kStart + 5h + 4min + 1s);
    Step(kSecond);
    EXPECT_EQ(IStore::GetBalance("vc"), 20);
    EXPECT_EQ(Stored(IncentiveService::DAILY_OFFER_TIME), "2026_3_7_14_9_2");
}

// When the gift is offered again after one was opened, by how much later the game is over.
struct DueCase {
    const char* name;
    std::chrono::seconds later;
    bool due;
};

class FreeGiftDue : public GiftScene, public ::testing::WithParamInterface<DueCase> {};

TEST_P(FreeGiftDue, ADayAfterTheLastOpening) {
    const DueCase& c = GetParam();
    Start();
    UIFreeGift& gift = OpenFreeGift();
    Tap(gift.UIGiftBox);
    // The extra frames let the opening finish; until then back is refused and the panel would
    // stay.
    Step(kSecond + 5);
    PressBack();
    Step(40);
    ASSERT_TRUE(UIGameOver::Instance);
    EXPECT_FALSE(Shown(UIGameOver::Instance->UICoinBox)) << "just opened";
    // The clock stood still at kStart during the opening, so the delay counts from the stored time
    // itself.
    vx::SetClockOverride(kStart + c.later);
    // The first game over reported an offer too; clearing it leaves the count to the next screen
    // alone.
    ForgetReported();
    GameOver();
    EXPECT_EQ(Shown(UIGameOver::Instance->UICoinBox), c.due);
    EXPECT_EQ(std::ranges::count(Reported(), "FREE_GIFT_OFFERED"), c.due ? 1 : 0);
    EXPECT_EQ(Stored(IncentiveService::DAILY_OFFER_TIME), "2026_3_7_9_5_2")
        << "deciding never moves the clock once it runs";
}

// The limit is inclusive: after an opening at 9:05:02, the gift is not due at 9:05:01 the next day
// but is at 9:05:02. A clock set back gives a negative delay, which counts as not due.
INSTANTIATE_TEST_SUITE_P(ByDelay, FreeGiftDue,
                         ::testing::Values(DueCase{"OneSecondShortOfADay", 24h - 1s, false},
                                           DueCase{"ExactlyADay", 24h, true},
                                           DueCase{"AWeek", 24h * 7, true},
                                           DueCase{"AnHour", 1h, false},
                                           DueCase{"ClockSetBackAnHour", -1h, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreeGift, AStoredTimeInTheFutureOffersNothing) {
    // Stored before the scene starts, as if left by an earlier session: 12:05:02 against a clock
    // standing at 9:05:02.
    GiftTakenAt(kStart + 3h);
    Start();
    GameOver();
    EXPECT_FALSE(Shown(UIGameOver::Instance->UICoinBox));
    EXPECT_EQ(std::ranges::count(Reported(), "FREE_GIFT_OFFERED"), 0);
    EXPECT_EQ(Stored(IncentiveService::DAILY_OFFER_TIME), "2026_3_7_12_5_2") << "kept as it was";
}

}  // namespace
