/*
 * Plays a run to its end in the GiftScene fixture and checks which of four boxes (video, gift,
 * character, like) the game-over screen shows and which events it reports. The table-driven test
 * covers the state of the device before the run; the tests after it cover what changes while the
 * screen is up or between two runs. A test first seeds the store, the settings and the ad double,
 * then calls Start, then brings up the screen. The expected values are in fixed box order, and the
 * reports follow the same order. The like box is a fallback that shows when no other box does.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/EngineContext.h"
#include "economy/GiftScene.h"
#include "services/AdService.h"

namespace {

using namespace std::chrono_literals;
using vx::test::GiftScene;

// What the game-over screen offers after a run, by the state of the device.
struct OfferCase {
    const char* name;
    bool video;             // a rewarded video has loaded
    // Zero or more stores a time that many hours before kStart. In the table 2 hours is too early
    // for another gift, while 24 and 30 are enough.
    int giftTakenHoursAgo;  // < 0: never taken
    int coins;
    bool allOwned;
    bool liked;
    std::vector<bool> offers;  // video, gift, character, like
    std::vector<std::string> reported;
};

class OffersAfterARun : public GiftScene, public ::testing::WithParamInterface<OfferCase> {};

// The state is set up before Start, so the first decision already sees it.
TEST_P(OffersAfterARun, ByWhatTheDeviceHolds) {
    const OfferCase& c = GetParam();
    if (c.video) ads.rewarded = vx::AdNetworkDouble::Answer::Fill;
    if (c.giftTakenHoursAgo >= 0) GiftTakenAt(kStart - std::chrono::hours(c.giftTakenHoursAgo));
    if (c.allOwned) OwnAllBut("");
    if (c.liked) vx::Context().Get<vx::SettingsStore>().SetInt(IncentiveService::IS_LIKED, 1);
    Seed("vc", c.coins);
    Start();
    Step(5);  // the ad network starts and answers the first loads
    // Checks the precondition: the wanted ad state must be reached before the run ends, or the
    // offers below would be those of another case.
    ASSERT_EQ(AdService::IsVideoAvailable(), c.video);
    // Drops what start-up reported, so the list compared below comes from the game-over decision
    // alone.
    ForgetReported();
    GameOver();
    EXPECT_EQ(Offers(), c.offers);
    EXPECT_EQ(Reported(), c.reported);
}

const std::vector<bool> kGift{false, true, false, false};
const std::vector<bool> kCharacter{false, false, true, false};
const std::vector<bool> kGiftAndCharacter{false, true, true, false};
const std::vector<bool> kLike{false, false, false, true};
const std::vector<bool> kNone{false, false, false, false};
const std::vector<bool> kVideo{true, false, false, false};
const std::vector<bool> kVideoAndCharacter{true, false, true, false};
// Even the fullest screen has no like box, because that one gives way to the other three.
const std::vector<bool> kAll{true, true, true, false};
const std::string kVideoOffered = "COIN_VIDEO_OFFERED";
const std::string kGiftOffered = "FREE_GIFT_OFFERED";
const std::string kCharacterOffered = "CHARACTER_UNLOCK_OFFERED";
const std::string kLikeOffered = "SHARE_BUTTON_OFFERED";

// Neighbouring rows pin the limits. With the gift taken 2 hours ago, 100 coins bring the character
// box and 99 bring the like box. Owning everything hides the character box even at 500 coins, and
// a like already given leaves an otherwise empty screen empty.
INSTANTIATE_TEST_SUITE_P(
    ByState, OffersAfterARun,
    ::testing::Values(
        OfferCase{"FreshInstallTheFirstGift", false, -1, 0, false, false, kGift, {kGiftOffered}},
        OfferCase{"FirstGiftAndACharacter",
                  false,
                  -1,
                  100,
                  false,
                  false,
                  kGiftAndCharacter,
                  {kGiftOffered, kCharacterOffered}},
        OfferCase{"GiftDueAgain", false, 24, 0, false, false, kGift, {kGiftOffered}},
        OfferCase{"GiftDueAndACharacter",
                  false,
                  30,
                  150,
                  false,
                  false,
                  kGiftAndCharacter,
                  {kGiftOffered, kCharacterOffered}},
        OfferCase{
            "ACharacterAffordable", false, 2, 100, false, false, kCharacter, {kCharacterOffered}},
        OfferCase{"OneCoinShort", false, 2, 99, false, false, kLike, {kLikeOffered}},
        OfferCase{"NothingLeftToWin", false, 2, 500, true, false, kLike, {kLikeOffered}},
        OfferCase{"TheGiftEvenOnceLiked", false, 24, 0, false, true, kGift, {kGiftOffered}},
        OfferCase{"AVideoAlone", true, 2, 0, false, false, kVideo, {kVideoOffered}},
        OfferCase{"AVideoAndACharacter",
                  true,
                  2,
                  150,
                  false,
                  false,
                  kVideoAndCharacter,
                  {kVideoOffered, kCharacterOffered}},
        OfferCase{"EverythingButTheLike",
                  true,
                  -1,
                  100,
                  false,
                  false,
                  kAll,
                  {kVideoOffered, kGiftOffered, kCharacterOffered}},
        OfferCase{"NothingAtAllOnceLiked", false, 2, 0, false, true, kNone, {}}),
    [](const auto& info) { return std::string(info.param.name); });

using OfferRules = GiftScene;

TEST_F(OfferRules, BoxesShownTogetherStandInTheirOrderAcrossTheScreen) {
    Seed("vc", 100);
    Start();
    GameOver();
    const UIGameOver& s = *UIGameOver::Instance;
    ASSERT_EQ(Offers(), (std::vector<bool>{false, true, true, false}));
    EXPECT_LT(vx::test::ScreenCentreOf(*s.UICoinBox.get()).x,
              vx::test::ScreenCentreOf(*s.UICharacterGiftBox.get()).x);
    // Two boxes centred as a pair stand at 360 - d and 360 + d, so their centres add up to 720
    // whatever the gap d is. The order is checked separately above.
    EXPECT_NEAR(vx::test::ScreenCentreOf(*s.UICoinBox.get()).x +
                    vx::test::ScreenCentreOf(*s.UICharacterGiftBox.get()).x,
                720, 1)
        << "the pair is centred";
}

// The stored time has six fields joined by underscores and no leading zeros, so the clock is set
// to a moment with one-digit parts to show it: 00:07:09 is written as 0_7_9.
TEST_F(OfferRules, TheFirstDecisionStartsTheGiftClockAndTheStoreReadyOneDoesNot) {
    vx::SetClockOverride(Local(2020, 1, 5, 0, 7, 9));
    Start();  // the store became ready with no game-over screen: nothing decided
    EXPECT_EQ(Stored(IncentiveService::DAILY_OFFER_TIME), "");
    EXPECT_TRUE(Reported().empty());
    GameOver();
    EXPECT_EQ(Stored(IncentiveService::DAILY_OFFER_TIME), "2020_1_5_0_7_9");
}

// The stored value has three fields where the game writes six. A date in 2019 would be long past
// the day's wait, yet no gift is expected: the value is not taken as a time, and the current time
// replaces it.
TEST_F(OfferRules, AStoredTimeTheGameDidNotWriteStartsTheClockAgain) {
    vx::Context().Get<vx::SettingsStore>().SetString(IncentiveService::DAILY_OFFER_TIME,
                                                     "2019_3_7");
    vx::Context().Get<vx::SettingsStore>().SetInt(IncentiveService::FIRST_TIME_OFFER, 1);
    Start();
    GameOver();
    EXPECT_EQ(Offers(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(Stored(IncentiveService::DAILY_OFFER_TIME), "2026_3_7_9_5_2");
}

TEST_F(OfferRules, EveryCoinChangeDecidesAgainWhileTheScreenIsUp) {
    // A gift taken just now keeps the gift box out, so the coins alone decide between the
    // character and the like box.
    GiftTakenAt(kStart);
    Seed("vc", 60);
    Start();
    GameOver();
    ASSERT_EQ(Offers(), (std::vector<bool>{false, false, false, true}));
    ForgetReported();
    // 60 + 40 reaches the 100 at which a character is offered. The 5 coins given later change no
    // box, but they still cause a new decision and a second report.
    IStore::Give("vc", 40);
    Step();
    EXPECT_EQ(Offers(), (std::vector<bool>{false, false, true, false}))
        << "the like box goes as the character comes";
    EXPECT_EQ(Reported(), std::vector<std::string>{"CHARACTER_UNLOCK_OFFERED"});
    IStore::Give("vc", 5);
    Step();
    EXPECT_EQ(Reported(),
              (std::vector<std::string>{"CHARACTER_UNLOCK_OFFERED", "CHARACTER_UNLOCK_OFFERED"}))
        << "each decision reports what it shows";
}

TEST_F(OfferRules, TheLikeBoxPaysOnceAndNeverComesBack) {
    GiftTakenAt(kStart);
    Start();
    GameOver();
    ASSERT_TRUE(Shown(UIGameOver::Instance->UIFBLike));
    Tap(UIGameOver::Instance->UIFBLike);
    Step();
    // The 20 coins paid are short of a character's 100 and the gift was just taken, so no other
    // box can fill the place in the runs below.
    EXPECT_EQ(IStore::GetBalance("vc"), 20);
    EXPECT_FALSE(Shown(UIGameOver::Instance->UIFBLike));
    for (int run = 0; run < 2; ++run) {
        ForgetReported();
        GameOver();
        EXPECT_EQ(Offers(), (std::vector<bool>{false, false, false, false}));
        EXPECT_TRUE(Reported().empty());
    }
}

TEST_F(OfferRules, AfterAGiftTheNewScreenNoLongerOffersIt) {
    // These coins keep the character on offer after the gift is gone, which tells a new decision
    // without the gift apart from a screen that offers nothing.
    Seed("vc", 100);
    Start();
    UIFreeGift& gift = OpenFreeGift();
    Tap(gift.UIGiftBox);
    Step(kSecond + 5);
    // Cleared after the gift is opened and before going back, so the report checked below belongs
    // to the screen that comes next.
    ForgetReported();
    PressBack();
    Step(40);
    EXPECT_EQ(Offers(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(Reported(), std::vector<std::string>{"CHARACTER_UNLOCK_OFFERED"});
}

TEST_F(OfferRules, AWatchedVideoPaysWithTheCoinBurst) {
    ads.rewarded = vx::AdNetworkDouble::Answer::Fill;
    ads.watch = vx::AdNetworkDouble::Watch::ToTheEnd;
    GiftTakenAt(kStart);
    Start();
    // The video has to load before the screen decides, so these frames must come ahead of
    // GameOver.
    Step(5);
    GameOver();
    ASSERT_TRUE(Shown(UIGameOver::Instance->UIGetCoinWithVideo));
    Tap(UIGameOver::Instance->UIGetCoinWithVideo);
    EXPECT_FALSE(Shown(UIGameOver::Instance->UIGetCoinWithVideo));
    // Waits up to ten frames and stops at the first one with coins in the balance, so the burst is
    // looked at while it should still be playing.
    for (int f = 0; f < 10 && IStore::GetBalance("vc") == 0; ++f) Step();
    EXPECT_EQ(IStore::GetBalance("vc"), 20);
    EXPECT_TRUE(UIGameOver::Instance->coinParticle->isPlaying());
}

}  // namespace
