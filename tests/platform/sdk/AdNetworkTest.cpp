/*
 * Runs two ad networks frame by frame: the desktop one, which draws its ads in the engine's own
 * UI, and a scripted double. Ads are created by a network, subscribed to by Heard, loaded, and
 * answered in a later frame, so each test has to step the engine before it reads an event. The
 * desktop tests lay a full-screen game button under the ads; its press count tells whether an ad
 * let a press through. Full-screen ads also stop the engine's time scale, which the tests read
 * before and after closing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/DesktopServices.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "platform/sys/SysTestSupport.h"
#include "platform/ui/UiDriver.h"
#include "sdk/AdNetworkDouble.h"
#include "sdk/BannerView.h"
#include "sdk/DesktopAdNetwork.h"
#include "sdk/InterstitialAd.h"
#include "sdk/RewardedAd.h"
#include "support/EngineFixture.h"
#include "sys/Application.h"
#include "sys/BuildSettings.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

using vx::DesktopAdNetwork;
using vx::SceneObject;

// What an ad raised, in order.
struct Heard {
    std::vector<std::string> events;
    // Declared after `events`, so destroyed before it. The callbacks hold `this`, so a Heard must
    // stay where it is once To has been called.
    std::vector<vx::Subscription> subscriptions;

    void To(vx::BannerView& b) {
        subscriptions.push_back(b.adLoaded.Subscribe([this] { events.push_back("loaded"); }));
        subscriptions.push_back(
            b.adFailedToLoad.Subscribe([this](const std::string&) { events.push_back("failed"); }));
    }
    void To(vx::InterstitialAd& a) {
        subscriptions.push_back(a.adLoaded.Subscribe([this] { events.push_back("loaded"); }));
        subscriptions.push_back(
            a.adFailedToLoad.Subscribe([this](const std::string&) { events.push_back("failed"); }));
        subscriptions.push_back(a.adClosed.Subscribe([this] { events.push_back("closed"); }));
    }
    // A rewarded ad's successful load is not noted: after it `events` is still empty, and tests
    // ask IsLoaded instead.
    void To(vx::RewardedAd& a) {
        subscriptions.push_back(
            a.adFailedToLoad.Subscribe([this](const std::string&) { events.push_back("failed"); }));
        subscriptions.push_back(
            a.userEarnedReward.Subscribe([this] { events.push_back("reward"); }));
        subscriptions.push_back(a.adClosed.Subscribe([this] { events.push_back("closed"); }));
    }
};

// The desktop's ads over a game screen of one button, with the event system that presses it.
class DesktopAds : public vx::test::EngineFixture {
  protected:
    // The button is stretched over the whole screen, so a press anywhere that no ad takes adds one
    // to gamePresses. Without the EventSystem no press would reach the button, and the zero counts
    // would prove nothing.
    void SetUp() override {
        EngineFixture::SetUp();
        vx::test::UsePhoneScreen();
        engine->Create("EventSystem")->AddComponent<vx::EventSystem>();
        SceneObject* canvas = engine->Create("GameCanvas");
        canvas->AddComponent<vx::Canvas>();
        canvas->AddComponent<vx::RectTransform>()->Stretch();
        gameButton = engine->Create("GameButton", canvas);
        gameButton->AddComponent<vx::RectTransform>()->Stretch();
        gameButton->AddComponent<vx::Image>();
        gameButton->AddComponent<vx::Button>()->AddListener([this] { ++gamePresses; });
    }
    // Counts in frames of a sixtieth of a second, rounded to the nearest: 0.2 s is 12 frames, and
    // 0 s runs none.
    void Seconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }
    // The callback writes to a local by reference, so the wait for the answer belongs inside this
    // function. The extra 0.1 s, six frames, keeps the check clear of rounding at the exact
    // moment.
    void Start(DesktopAdNetwork& ads) {
        bool started = false;
        ads.Initialize([&](const vx::AdInitStatus&) { started = true; });
        EXPECT_FALSE(started) << "never inside the call";
        Seconds(DesktopAdNetwork::kStartSeconds + 0.1f);
        EXPECT_TRUE(started);
    }
    // `ad`, heard by `heard`, once its load has answered.
    template <class Ad>
    std::shared_ptr<Ad> Loaded(std::shared_ptr<Ad> ad, Heard& heard) {
        // Subscribed before the load is asked for, so no answer can be missed. `heard` has to
        // outlive the events the ad still raises.
        heard.To(*ad);
        ad->LoadAd({});
        Seconds(DesktopAdNetwork::kLoadSeconds + 0.1f);
        return ad;
    }
    // The middle of the 720 by 1280 screen. The tap runs the frames it needs, so its effect can be
    // checked right after.
    void TapCentre() { vx::test::TapAt(*engine, {360, 640}); }
    void TapClose() {
        SceneObject* close = engine->FindByName(DesktopAdNetwork::kCloseButton);
        // A failed assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(close, nullptr) << "no close button on screen";
        vx::test::TapOn(*engine, *close);
    }

    SceneObject* gameButton = nullptr;
    int gamePresses = 0;
};

TEST_F(DesktopAds, LoadsAnswerAfterAMomentOfRealTimeFillingOrNotAsTheBuildSays) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "filling" : "not filling");
        DesktopAdNetwork ads(*engine, fill);
        Start(ads);
        auto banner = ads.CreateBanner("b", vx::AdSize::SmartBanner, vx::AdPosition::Bottom);
        auto interstitial = ads.CreateInterstitial("i");
        auto rewarded = ads.CreateRewardedAd("r");
        Heard b, i, r;
        b.To(*banner);
        i.To(*interstitial);
        r.To(*rewarded);
        engine->time().timeScale = 0;  // the network's clock is the real one
        banner->LoadAd({});
        interstitial->LoadAd({});
        rewarded->LoadAd({});
        // The two waits bracket the load time: silent 0.1 s before it, answered 0.1 s after it.
        Seconds(DesktopAdNetwork::kLoadSeconds - 0.1f);
        EXPECT_TRUE(b.events.empty() && i.events.empty() && r.events.empty());
        Seconds(0.2f);
        // The expected answer of either round, so with `fill` false this holds "failed" despite
        // its name.
        const std::vector<std::string> loaded{fill ? "loaded" : "failed"};
        EXPECT_EQ(b.events, loaded);
        EXPECT_EQ(i.events, loaded);
        EXPECT_EQ(r.events, fill ? std::vector<std::string>{} : loaded);
        EXPECT_EQ(interstitial->IsLoaded(), fill);
        EXPECT_EQ(rewarded->IsLoaded(), fill);
        // Both rounds share one engine, so the clock must run again before the next one starts.
        engine->time().timeScale = 1;
    }
}

TEST_F(DesktopAds, TheBannerShowsWhenLoadedAndShownAndGoesWithItsObject) {
    DesktopAdNetwork ads(*engine, true);
    Start(ads);
    auto banner = ads.CreateBanner("b", vx::AdSize::SmartBanner, vx::AdPosition::Bottom);
    banner->Show();
    banner->LoadAd({});
    // Show alone only records the wish; the strip needs a finished load as well.
    EXPECT_FALSE(ads.bannerVisible());
    Seconds(DesktopAdNetwork::kLoadSeconds + 0.1f);
    EXPECT_TRUE(ads.bannerVisible()) << "shown before its load: on screen once it came";

    SceneObject* strip = engine->FindByName(DesktopAdNetwork::kBannerName);
    ASSERT_NE(strip, nullptr);
    vx::RectFrame f;
    ASSERT_TRUE(vx::RectLayout::Resolve(*strip, f));
    // Screen coordinates start at the bottom left, so a minimum of (0, 0) means the bottom edge.
    EXPECT_EQ(f.ToScreen(f.min), glm::vec2(0, 0)) << "docked to the bottom edge";
    EXPECT_EQ(f.ToScreen(f.max).x, 720.0f) << "as wide as the screen";

    // The builder adds nothing to the new scene, so a strip still visible afterwards was carried
    // over and not built anew.
    engine->SetSceneBuilder([](vx::Engine&) {});
    engine->LoadSceneNow(0);
    EXPECT_TRUE(ads.bannerVisible()) << "kept across scene loads";

    banner->Hide();
    EXPECT_FALSE(ads.bannerVisible());
    // No second LoadAd: hiding keeps the loaded ad.
    banner->Show();
    EXPECT_TRUE(ads.bannerVisible());
    // This is the test's only reference. If the network held an owning one, the strip would stay
    // up.
    banner.reset();
    EXPECT_FALSE(ads.bannerVisible()) << "a dropped banner leaves the screen";
}

TEST_F(DesktopAds, TheInterstitialStopsTheClockTakesThePressesAndClosesByItsButton) {
    DesktopAdNetwork ads(*engine, true);
    Start(ads);
    Heard heard;
    auto ad = Loaded(ads.CreateInterstitial("i"), heard);
    ASSERT_TRUE(ad->IsLoaded());

    // A value other than 1, so that a close which simply sets the clock to 1 is caught.
    engine->time().timeScale = 0.5f;
    ad->Show();
    EXPECT_TRUE(ads.fullScreenShowing());
    EXPECT_FALSE(ad->IsLoaded()) << "one show per load";
    EXPECT_EQ(engine->time().timeScale, 0);
    // Press and release go in separate frames, so pressTaken can be read while the press is still
    // down.
    engine->input().Push({vx::InputEvent::Kind::PointerDown, {360, 640}});
    Step();
    EXPECT_TRUE(engine->input().pressTaken()) << "the ad's, so the game reads no tap of its own";
    engine->input().Push({vx::InputEvent::Kind::PointerUp, {360, 640}});
    Step();
    EXPECT_EQ(gamePresses, 0) << "the game under the ad sees no press";

    TapClose();
    EXPECT_FALSE(ads.fullScreenShowing());
    EXPECT_EQ(engine->time().timeScale, 0.5f) << "the clock runs as it did before";
    // Gives the closed event a frame to be delivered before the list is read.
    Step();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "closed"}));
    TapCentre();
    EXPECT_EQ(gamePresses, 1) << "the game takes presses again";

    ad->Show();
    EXPECT_FALSE(ads.fullScreenShowing()) << "shown already: not again until it loads again";
}

// The house ads' calls to action, with the browser replaced by a double that notes the address.
class DesktopAdClicks : public DesktopAds {
  protected:
    // Has a query part, so the comparison also shows that the address reaches the launcher whole.
    static constexpr const char* kStorePage = "https://store.example/apps/vexlor?id=7";
    void SetUp() override {
        DesktopAds::SetUp();
        vx::Application::SetUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The launcher is set for the whole process and its callback holds `this`, so it has to be
        // cleared before the fixture goes.
        vx::Application::SetUrlLauncher({});
        DesktopAds::TearDown();
    }
    void Tap(const char* name) {
        SceneObject* o = engine->FindByName(name);
        // The object may exist while hidden, so finding it by name is not enough for a tap to mean
        // anything.
        ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not on screen";
        vx::test::TapOn(*engine, *o);
    }
    std::vector<std::string> opened;
};

TEST_F(DesktopAdClicks, TheBannerAndPlayFreeOpenTheStorePageAndCountTheClick) {
    DesktopAdNetwork ads(*engine, true, kStorePage);
    Start(ads);
    auto banner = ads.CreateBanner("b", vx::AdSize::SmartBanner, vx::AdPosition::Bottom);
    banner->Show();
    banner->LoadAd({});
    Seconds(DesktopAdNetwork::kLoadSeconds + 0.1f);
    ASSERT_TRUE(ads.bannerVisible());
    Tap(DesktopAdNetwork::kBannerName);  // its PLAY, or anywhere on the strip
    EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
    EXPECT_EQ(ads.clicks(), 1);
    EXPECT_EQ(gamePresses, 0) << "the banner's press is not the game's";

    Heard heard;
    auto ad = Loaded(ads.CreateInterstitial("i"), heard);
    ad->Show();
    ASSERT_TRUE(ads.fullScreenShowing());
    // The play button lies away from the middle of the screen; moving it there would turn this tap
    // into a click.
    TapCentre();  // the poster around the call to action is no click
    EXPECT_EQ(ads.clicks(), 1);
    Tap(DesktopAdNetwork::kInterstitialPlay);
    // One entry from the banner and one from the play button, both on the same page.
    EXPECT_EQ(opened, (std::vector<std::string>{kStorePage, kStorePage}));
    EXPECT_EQ(ads.clicks(), 2);
    EXPECT_TRUE(ads.fullScreenShowing()) << "the ad stays for the player to close on return";
    EXPECT_EQ(engine->time().timeScale, 0);
    TapClose();
    EXPECT_FALSE(ads.fullScreenShowing());
    EXPECT_EQ(gamePresses, 0);
}

TEST_F(DesktopAdClicks, TheGamesOwnNetworkAdvertisesTheStorePageOfItsBuildSettings) {
    // Build settings are shared by the whole process, so the old values are kept here and put back
    // at the end for the tests that follow.
    const std::string fill = vx::BuildSettings::Get("ads_fill");
    const std::string page = vx::BuildSettings::Get("rate_url");
    vx::BuildSettings::Set("ads_fill", "true");
    vx::BuildSettings::Set("rate_url", kStorePage);
    // Declared before `desktop`, so it is destroyed after it and lasts as long as the services
    // that use its settings file.
    const vx::test::TempFolder folder;
    vx::DesktopServices desktop(folder / "settings.db");  // the program's, from its settings
    desktop.Install(*engine);
    // The game asks its context for the AdNetwork interface; the cast proves that the desktop
    // network was installed and gives access to its own constants and click count.
    auto* ads = dynamic_cast<DesktopAdNetwork*>(&engine->context().Get<vx::AdNetwork>());
    ASSERT_NE(ads, nullptr);
    Start(*ads);
    auto banner = ads->CreateBanner("b", vx::AdSize::SmartBanner, vx::AdPosition::Bottom);
    banner->Show();
    banner->LoadAd({});
    Seconds(DesktopAdNetwork::kLoadSeconds + 0.1f);
    Tap(DesktopAdNetwork::kBannerName);
    EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
    banner.reset();
    vx::BuildSettings::Set("ads_fill", fill);
    vx::BuildSettings::Set("rate_url", page);
}

// A probe of what the game reads of the back key.
class BackReader : public vx::ComponentOf<BackReader> {
  public:
    int backs = 0;
    // Adds one for each frame in which the key reads as pressed.
    void OnFrame() override { backs += vx::Input::BackPressed(); }
};

TEST_F(DesktopAds, TheBackKeyClosesAFullScreenAdAndNeverReachesTheGameUnderIt) {
    auto* reader = engine->Create("BackReader")->AddComponent<BackReader>();
    DesktopAdNetwork ads(*engine, true);
    Start(ads);
    Heard heard;
    auto ad = Loaded(ads.CreateInterstitial("i"), heard);
    ad->Show();
    ASSERT_TRUE(ads.fullScreenShowing());
    engine->input().Push({vx::InputEvent::Kind::Back});
    // One frame both closes the ad and would show the key to the reader, so the zero below proves
    // that the ad took it first.
    Step();
    EXPECT_FALSE(ads.fullScreenShowing()) << "back closes the ad, as on a phone";
    EXPECT_EQ(reader->backs, 0) << "and the game does not also go back";
    EXPECT_EQ(engine->time().timeScale, 1);
    Step();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "closed"}));
    engine->input().Push({vx::InputEvent::Kind::Back});
    Step();
    EXPECT_EQ(reader->backs, 1) << "with the ad gone the game has its back key again";
}

// A rewarded video on the desktop: watched through, or closed after `closeAfter` seconds, for a
// game that pays `payout`; the line its page showed when it was closed.
struct Viewing {
    const char* name;
    // Seconds run between Show and the tap on the video; 0 closes it without waiting at all.
    float closeAfter;
    std::vector<std::string> events;
    // What the game promises, and whether it pays even when the video is closed early. An empty
    // one leaves the page with its general wording.
    vx::RewardedPayout payout;
    const char* hintAtClose;
};

class DesktopRewardedVideo : public DesktopAds, public ::testing::WithParamInterface<Viewing> {};

TEST_P(DesktopRewardedVideo, EarnsItsRewardOnlyAtTheEndAndItsPageSaysWhatClosingBrings) {
    DesktopAdNetwork ads(*engine, true);
    Start(ads);
    Heard heard;
    auto ad = Loaded(ads.CreateRewardedAd("r"), heard);
    ASSERT_TRUE(ad->IsLoaded());
    // The payout changes the page's words, not the events: closed after one second, {"20 coins",
    // true} still gives only "closed".
    ad->SetPayout(GetParam().payout);
    ad->Show();
    EXPECT_EQ(engine->time().timeScale, 0);
    EXPECT_NE(engine->FindByName(DesktopAdNetwork::kRewardedName), nullptr);
    // The ad counts on although the time scale is 0. For the case 0.2 s short of the end, the taps
    // below run frames of their own, which have to fit into the 12 that remain.
    Seconds(GetParam().closeAfter);
    TapCentre();  // a press on the video is no close
    EXPECT_TRUE(ads.fullScreenShowing());
    // Read before the close, while the page is still up.
    SceneObject* hint = engine->FindByName(DesktopAdNetwork::kRewardedHint);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetComponent<vx::Text>()->text, GetParam().hintAtClose);
    TapClose();
    Step(2);
    EXPECT_EQ(heard.events, GetParam().events);
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(gamePresses, 0);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopAds, DesktopRewardedVideo,
    ::testing::Values(
        // A game that pays only for the reward the network reports.
        Viewing{"WatchedThrough",
                DesktopAdNetwork::kRewardSeconds + 0.1f,
                {"reward", "closed"},
                {},
                "Close the video to collect"},
        Viewing{"ClosedJustBeforeTheEnd",
                DesktopAdNetwork::kRewardSeconds - 0.2f,
                {"closed"},
                {},
                "Close now and there is no reward"},
        Viewing{"ClosedAtOnce", 0, {"closed"}, {}, "Close now and there is no reward"},
        Viewing{"ClosedEarlyForAGameThatPaysAtTheEnd",
                1,
                {"closed"},
                {"3 gems", false},
                "Watch to the end for 3 gems"},
        // A game that pays however soon the video closes: the page says so, while the network
        // still reports its own reward only at the end.
        Viewing{"ClosedEarlyForAGameThatPaysAnyway",
                1,
                {"closed"},
                {"20 coins", true},
                "Close any time: you get 20 coins"},
        Viewing{"WatchedThroughForAGameThatPaysAnyway",
                DesktopAdNetwork::kRewardSeconds + 0.1f,
                {"reward", "closed"},
                {"20 coins", true},
                "Close the video to collect 20 coins"}),
    [](const auto& info) { return std::string(info.param.name); });

// The double: answers come at the next frame's delivery, never inside the call.
class Double : public vx::test::EngineFixture {};

TEST_F(Double, AnswersAtTheNextDeliveryAsScriptedAlsoFromAnotherThread) {
    for (bool otherThread : {false, true}) {
        SCOPED_TRACE(otherThread ? "posted from another thread" : "posted from the caller's");
        vx::AdNetworkDouble ads;
        ads.fromAnotherThread = otherThread;
        // The banner keeps the double's default answer, a successful load, so one round covers a
        // load, a failure and silence.
        ads.interstitial = vx::AdNetworkDouble::Answer::Fail;
        ads.rewarded = vx::AdNetworkDouble::Answer::Never;
        bool started = false;
        ads.Initialize([&](const vx::AdInitStatus&) { started = true; });
        // A repeated Initialize must not call back; if this one ever runs, the test fails on the
        // spot.
        ads.Initialize([&](const vx::AdInitStatus&) { ADD_FAILURE() << "a second start"; });
        EXPECT_FALSE(started);
        Step();
        EXPECT_TRUE(started);

        auto banner = ads.CreateBanner("b", vx::AdSize::SmartBanner, vx::AdPosition::Bottom);
        auto interstitial = ads.CreateInterstitial("i");
        auto rewarded = ads.CreateRewardedAd("r");
        Heard b, i, r;
        b.To(*banner);
        i.To(*interstitial);
        r.To(*rewarded);
        const std::thread::id main = std::this_thread::get_id();
        // Starts as the id of no thread, so the comparison with `main` also fails if the event is
        // never raised.
        std::thread::id raisedOn;
        auto onLoad = banner->adLoaded.Subscribe([&] { raisedOn = std::this_thread::get_id(); });
        banner->LoadAd({});
        interstitial->LoadAd({});
        rewarded->LoadAd({});
        EXPECT_TRUE(b.events.empty() && i.events.empty());
        Step();
        EXPECT_EQ(b.events, std::vector<std::string>{"loaded"});
        EXPECT_EQ(i.events, std::vector<std::string>{"failed"});
        // Thirty more frames, long past the one in which the other two answered.
        Step(30);
        EXPECT_TRUE(r.events.empty()) << "a load that never answers";
        EXPECT_EQ(raisedOn, main);
        // Checks the script itself: with the flag set some answers were truly posted from another
        // thread, and without it none were. The events are raised on the main thread either way.
        EXPECT_EQ(ads.postedFromOtherThreads() > 0, otherThread);
        EXPECT_EQ(ads.counts(vx::AdNetworkDouble::Kind::Banner).loads, 1);
    }
}

}  // namespace
