/*
 * Runs an AdService against a scripted ad network and checks when its banner, interstitial and
 * rewarded video load, show and call back. A test scripts the network's answers, starts the
 * service, then plays game overs or videos and steps frames, because the network's start and its
 * loads are delivered in later frames. What the tests watch is the service's count of game overs,
 * its current ad objects, the game's time scale and the answers noted by the video callback. The
 * schedule, the two ways of watching and the failed loads are tables run through one test body
 * each; late events and events from another thread have tests of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/Time.h"
#include "sdk/BannerView.h"
#include "sdk/InterstitialAd.h"
#include "sdk/RewardedAd.h"
#include "services/AdsHarness.h"

namespace {

using vx::test::AdsHarness;
using Kind = vx::AdNetworkDouble::Kind;
using Answer = vx::AdNetworkDouble::Answer;
using Watch = vx::AdNetworkDouble::Watch;

class Ads : public AdsHarness {};

TEST_F(Ads, StartingMakesTheThreeAdsWithTheAndroidIdsAndTheBannerShowsOnceLoaded) {
    service->Init();
    EXPECT_EQ(network.initializeCalls(), 1);
    EXPECT_FALSE(service->bannerView) << "nothing before the network has started";
    EXPECT_FALSE(AdService::IsVideoAvailable());
    service->CheckToShowFullScreenAd();
    // A new service starts its count at 1, which is why a single game over already gives 2.
    EXPECT_EQ(service->CURRENT_COUNT, 2) << "a game over before the start still counts";
    EXPECT_EQ(network.counts(Kind::Interstitial).shows, 0);

    Step();  // the start is delivered: the three ads are made and asked for
    ASSERT_TRUE(service->bannerView && service->interstitial && service->rewardedAd);
    EXPECT_TRUE(service->bannerShowing);
    EXPECT_FALSE(network.bannerVisible()) << "shown only once its load has come";
    EXPECT_EQ(network.adUnitIds(Kind::Banner), std::vector<std::string>{"banner-unit"});
    EXPECT_EQ(network.adUnitIds(Kind::Interstitial), std::vector<std::string>{"interstitial-unit"});
    EXPECT_EQ(network.adUnitIds(Kind::Rewarded), std::vector<std::string>{"rewarded-unit"});
    // One load per kind by now: the start asks for all three together, and none waits for
    // another's answer.
    for (Kind k : {Kind::Banner, Kind::Interstitial, Kind::Rewarded})
        EXPECT_EQ(network.counts(k).loads, 1);

    Step();
    EXPECT_TRUE(network.bannerVisible());
    EXPECT_TRUE(service->IsInterstitalAvailable());
    EXPECT_TRUE(AdService::IsVideoAvailable());
}

TEST_F(Ads, HidingTheBannerBeforeItsLoadKeepsItHidden) {
    service->Init();
    Step();
    // The hide falls between the making of the banner and its load, so the load that arrives in
    // the next step has to respect it. The later ShowBanner needs no step, because the banner is
    // loaded by then.
    AdService::HideBanner();
    Step();
    EXPECT_FALSE(network.bannerVisible());
    AdService::ShowBanner();
    EXPECT_TRUE(network.bannerVisible());
    AdService::HideBanner();
    EXPECT_FALSE(network.bannerVisible());
}

// The interstitial's schedule over a row of game overs: the score of each run, whether an
// interstitial is there to show, and at which game overs (from 1) one is shown.
struct Schedule {
    // Becomes part of the test's name, so it must be unique in its table and consist of letters,
    // digits or underscores, as GoogleTest demands.
    const char* name;
    std::vector<int> scores;
    Answer interstitial;
    std::vector<int> shownAt;
    std::vector<int> counts;  // CURRENT_COUNT after each game over
};

class InterstitialSchedule : public AdsHarness, public ::testing::WithParamInterface<Schedule> {};

TEST_P(InterstitialSchedule, ShowsWhereTheRowSays) {
    const Schedule& s = GetParam();
    // Set before Started(), because the first load is asked for and answered during its two
    // frames.
    network.interstitial = s.interstitial;
    Started();
    std::vector<int> shownAt, counts;
    for (size_t i = 0; i < s.scores.size(); ++i) {
        // The score is a static that decides whether this run counts as a high one, so it has to
        // be in place before the game over is reported.
        ScoreManager::score = s.scores[i];
        const int before = network.counts(Kind::Interstitial).shows;
        service->CheckToShowFullScreenAd();
        if (network.fullScreenShowing()) {
            EXPECT_EQ(vx::Time::timeScale(), 0) << "a full-screen ad stops the game's clock";
            shownAt.push_back(static_cast<int>(i) + 1);
        }
        // Catches two interstitials for one game over, which shownAt can't tell from one.
        EXPECT_LE(network.counts(Kind::Interstitial).shows, before + 1);
        // Noted before the steps, so this is the value the game over itself left behind.
        counts.push_back(service->CURRENT_COUNT);
        Step(3);  // it closes, and the next one loads
        EXPECT_EQ(vx::Time::timeScale(), 1);
    }
    EXPECT_EQ(shownAt, s.shownAt);
    EXPECT_EQ(counts, s.counts);
}

// A game over shows the interstitial when the count is already 2 or more, or when the score is at
// least 200; otherwise the count goes up by one. From the starting 1, low scores give 2, a show
// and 0, then 1, 2 and a show again, hence game overs 2, 5, 8 and 11. In the second row 199 only
// counts while 200 shows. With nothing loaded, low scores count on to 6, but a high run sets the
// count to 0 even though nothing was shown.
INSTANTIATE_TEST_SUITE_P(Ads, InterstitialSchedule,
                         ::testing::Values(Schedule{"LowScores",
                                                    std::vector<int>(12, 10),
                                                    Answer::Fill,
                                                    {2, 5, 8, 11},
                                                    {2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1}},
                                           Schedule{"AHighRunShowsAtOnceAndRestartsTheCount",
                                                    {250, 10, 10, 10, 199, 200},
                                                    Answer::Fill,
                                                    {1, 4, 6},
                                                    {0, 1, 2, 0, 1, 0}},
                                           Schedule{"NoneLoadedTheCountGrows",
                                                    std::vector<int>(5, 10),
                                                    Answer::Never,
                                                    {},
                                                    {2, 3, 4, 5, 6}},
                                           Schedule{"NoneLoadedAHighRunStillRestartsTheCount",
                                                    {10, 300, 10},
                                                    Answer::Never,
                                                    {},
                                                    {2, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, TheFirstGameOverAfterALateLoadShowsIt) {
    network.interstitial = Answer::Fail;
    Started();
    // Three low scores take the count from 1 to 4. It passes 2 without a reset because nothing was
    // shown, so an ad is due as soon as one has loaded.
    for (int i = 0; i < 3; ++i) service->CheckToShowFullScreenAd();
    EXPECT_EQ(service->CURRENT_COUNT, 4);
    EXPECT_EQ(network.counts(Kind::Interstitial).shows, 0);
    network.interstitial = Answer::Fill;
    // The retry comes after 2 s; the further 0.1 s, six frames, leaves room for its answer.
    Seconds(2.1f);  // the retry loads
    ASSERT_TRUE(service->IsInterstitalAvailable());
    service->CheckToShowFullScreenAd();
    EXPECT_EQ(network.counts(Kind::Interstitial).shows, 1);
    EXPECT_EQ(service->CURRENT_COUNT, 0);
}

// A rewarded video and the answers its callback gets.
struct VideoCase {
    const char* name;
    Watch watch;
    // What one showing adds to the noted answers: true for an earned reward, false for a video
    // closed before it.
    std::vector<bool> answers;
};

class RewardedVideo : public AdsHarness, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(RewardedVideo, CallsBackOnceWithWhetherItEarnedTheReward) {
    network.watch = GetParam().watch;
    Started();
    ASSERT_TRUE(AdService::IsVideoAvailable());
    service->ShowVideoAd(Note());
    // The clock stops inside the call, before any frame is stepped.
    EXPECT_EQ(vx::Time::timeScale(), 0);
    Step(6);
    EXPECT_EQ(answers, GetParam().answers);
    EXPECT_FALSE(service->isRewarded) << "cleared once called";
    EXPECT_EQ(vx::Time::timeScale(), 1);
    EXPECT_EQ(Created(Kind::Rewarded), 2) << "the next video loads after the close";
    EXPECT_TRUE(AdService::IsVideoAvailable());

    service->ShowVideoAd(Note());
    Step(6);
    // A first callback that was kept would answer again here and make three instead of two.
    EXPECT_EQ(answers.size(), 2 * GetParam().answers.size()) << "and the next one calls back too";
}

INSTANTIATE_TEST_SUITE_P(Ads, RewardedVideo,
                         ::testing::Values(VideoCase{"WatchedToTheEnd", Watch::ToTheEnd, {true}},
                                           VideoCase{"ClosedEarly", Watch::ClosedEarly, {false}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, NoVideoLoadedShowsNothingAndNeverCallsBack) {
    network.rewarded = Answer::Never;
    network.watch = Watch::ToTheEnd;
    Started();
    EXPECT_FALSE(AdService::IsVideoAvailable());
    service->ShowVideoAd(Note());
    Seconds(5);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(network.counts(Kind::Rewarded).shows, 0);
    // No callback is left waiting: the one given was dropped, not kept for a later video.
    EXPECT_FALSE(service->isRewarded);
}

TEST_F(Ads, ARewardThatComesAfterTheCloseCallsNothing) {
    Started();
    // Holding the first ad keeps it alive after the service has replaced it, so its event can
    // still be raised below.
    const std::shared_ptr<vx::RewardedAd> first = service->rewardedAd;
    service->ShowVideoAd(Note());
    network.Close();
    Step(2);
    EXPECT_EQ(answers, std::vector<bool>{false});
    network.EarnReward();  // the closed video's late word
    Step(3);
    EXPECT_EQ(answers, std::vector<bool>{false});

    // The next video is on screen with its own callback when the first one's reward comes.
    ASSERT_NE(service->rewardedAd, first);
    service->ShowVideoAd(Note());
    // Raised on the old object while the second callback is pending. A handler left on it would
    // pay out for a video that has not been watched.
    first->userEarnedReward.Raise();
    EXPECT_EQ(answers, std::vector<bool>{false}) << "the first video's reward pays nothing";
    // The flag marks a callback that is waiting, not a reward that was earned: it is true here
    // before any reward and false again once the answer has been given.
    ASSERT_TRUE(service->isRewarded) << "the second video's callback still waits";
    network.Close();
    Step(2);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

// A kind of ad whose loads fail: asked again every 2 s of scaled time, not sooner, not while the
// clock stands, and shown once a load comes.
struct Retry {
    const char* name;
    Kind kind;
};

class FailedLoads : public AdsHarness, public ::testing::WithParamInterface<Retry> {
  protected:
    // Returns a reference, so a test can change the script between two loads, from Fail to Fill. A
    // kind that is neither banner nor interstitial is taken as rewarded.
    Answer& AnswerOf(Kind k) {
        return k == Kind::Banner         ? network.banner
               : k == Kind::Interstitial ? network.interstitial
                                         : network.rewarded;
    }
    // For the banner, being visible stands for being loaded, since it shows itself once its load
    // has come.
    bool Available(Kind k) {
        return k == Kind::Banner         ? network.bannerVisible()
               : k == Kind::Interstitial ? service->IsInterstitalAvailable()
                                         : AdService::IsVideoAvailable();
    }
};

TEST_P(FailedLoads, AreAskedAgainEveryTwoSecondsOfScaledTime) {
    const Kind k = GetParam().kind;
    AnswerOf(k) = Answer::Fail;
    Started();  // made, asked, failed
    EXPECT_EQ(Created(k), 1);
    // 1.9 s are 114 frames and the 0.2 s below are 12 more, so the two checks lie on either side
    // of the 120 frames that make 2 s.
    Seconds(1.9f);
    EXPECT_EQ(Created(k), 1) << "not before 2 s";
    Seconds(0.2f);
    EXPECT_EQ(Created(k), 2);
    Seconds(2);
    EXPECT_EQ(Created(k), 3) << "and again, with no back-off";

    vx::Time::SetTimeScale(0);
    // Seconds() steps frames whatever the time scale, so 600 frames go by here while scaled time
    // stands still.
    Seconds(10);
    EXPECT_EQ(Created(k), 3) << "the clock stands, so do the retries";
    vx::Time::SetTimeScale(1);
    AnswerOf(k) = Answer::Fill;
    Seconds(2.1f);
    EXPECT_EQ(Created(k), 4);
    EXPECT_TRUE(Available(k));
    Seconds(6);
    EXPECT_EQ(Created(k), 4) << "a load that came is not asked again";
    for (Kind other : {Kind::Banner, Kind::Interstitial, Kind::Rewarded})
        if (other != k) {
            EXPECT_EQ(Created(other), 1) << "the other kinds are left alone";
        }
}

INSTANTIATE_TEST_SUITE_P(Ads, FailedLoads,
                         ::testing::Values(Retry{"Banner", Kind::Banner},
                                           Retry{"Interstitial", Kind::Interstitial},
                                           Retry{"Rewarded", Kind::Rewarded}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, TheReplacedAdsHandlersAreGone) {
    network.banner = Answer::Fail;
    Started();
    // Keeps the replaced banner alive, so its events can be looked at and raised afterwards.
    std::shared_ptr<vx::BannerView> kept = service->bannerView;
    Seconds(2.1f);
    ASSERT_NE(service->bannerView, kept);
    EXPECT_FALSE(kept->adLoaded.hasSubscribers());
    EXPECT_FALSE(kept->adFailedToLoad.hasSubscribers());
    kept->adFailedToLoad.Raise("late");  // the old banner's late failure starts no second retry
    Seconds(2.1f);
    // The first banner, the retry before the late event and the retry after it make 3. A handler
    // still on the old banner would have started one more and made it 4.
    EXPECT_EQ(Created(Kind::Banner), 3) << "one retry per failure of the current banner";
}

TEST_F(Ads, EventsFromAnotherThreadAreHandledOnTheMainLoop) {
    network.fromAnotherThread = true;
    network.watch = Watch::ToTheEnd;
    network.banner = Answer::Fail;
    Started();
    EXPECT_GT(network.postedFromOtherThreads(), 0);
    EXPECT_EQ(Created(Kind::Banner), 1);
    Seconds(2.1f);
    EXPECT_EQ(Created(Kind::Banner), 2) << "the failure reached the service";

    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread::id> calledOn;
    service->ShowVideoAd([&](bool rewarded) {
        calledOn.push_back(std::this_thread::get_id());
        answers.push_back(rewarded);
    });
    EXPECT_TRUE(answers.empty()) << "nothing is raised inside the call";
    Step(6);
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Comparing the whole vector proves two things: the callback ran once, and it ran on the
    // thread that steps the frames.
    EXPECT_EQ(calledOn, std::vector<std::thread::id>{main});
}

}  // namespace
