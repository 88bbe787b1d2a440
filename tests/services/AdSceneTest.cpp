/*
 * Runs the real game scene against a scripted ad network to check rewards and the life of the ad
 * service across scene loads. A test starts the scene, plays to the game-over screen, shows ads
 * there and leaves through a button that loads the scene again. Singletons are looked up anew in
 * each round, since the scene's objects are replaced, while the network double and its counters
 * last for the whole test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/Engine.h"
#include "economy/CollectionScene.h"
#include "economy/IStore.h"
#include "economy/IStoreIDS.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "screens/Buttons.h"
#include "screens/UIGameOver.h"
#include "sdk/AdNetworkDouble.h"
#include "services/AdService.h"

namespace {

using Kind = vx::AdNetworkDouble::Kind;
using Watch = vx::AdNetworkDouble::Watch;

// The real scene 0 over a scripted ad network; the store-ready chain has started the ads.
class AdScene : public vx::test::CollectionScene {
  protected:
    // The double is installed before a test calls Start, so the ads begin on it.
    void SetUp() override {
        CollectionScene::SetUp();
        engine->context().Install<vx::AdNetwork>(&network);
    }
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last step. The limit turns a wait that never ends into a failed assertion.
    bool StepUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int f = 0; f < limit; ++f) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // From the home menu (or a run's start) to the game-over screen.
    void PlayToGameOver() {
        ASSERT_TRUE(StepUntil([] { return GameManager::Instance != nullptr; }));
        // After a replay the run may already be going, so play is pressed only when it is not.
        if (!GlobalData::isInGamePlay) GameManager::Instance->DoPlay();
        ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
        Step(10);
        GameManager::Instance->DoGameOver();
        ASSERT_TRUE(StepUntil([] { return UIGameOver::Instance != nullptr; }));
        Step(30);
    }
    void Leave(void (Buttons::*how)()) {
        // The count is read before the button is pressed, so a load that happens at once is
        // noticed too.
        const int loads = engine->sceneLoadCount();
        (Buttons::Instance.get()->*how)();
        ASSERT_TRUE(StepUntil([&] { return engine->sceneLoadCount() > loads; }));
        Step(30);
    }
    int Coins() { return IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY); }

    vx::AdNetworkDouble network;
};

TEST_F(AdScene, TheGameOverScreensVideoPaysItsCoinsWhetherWatchedOrClosedEarly) {
    Start();
    Step(3);
    for (Watch watch : {Watch::ToTheEnd, Watch::ClosedEarly}) {
        network.watch = watch;
        PlayToGameOver();
        ASSERT_TRUE(AdService::IsVideoAvailable());
        // Read on the game-over screen, so coins gained during the run do not disturb the
        // comparison.
        const int before = Coins();
        UIGameOver::Instance->GetCoinWithVideoWatch();
        Step(10);
        EXPECT_EQ(Coins(), before + UIGameOver::kCoinReward) << "once, not twice";
        Leave(&Buttons::Replay);
    }
    EXPECT_EQ(network.counts(Kind::Rewarded).shows, 2);
}

TEST_F(AdScene, TheAdsLiveOnThroughThreeReplaysAndThreeHomes) {
    Start();
    Step(3);
    AdService* service = AdService::Instance.get();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(network.bannerVisible());
    network.watch = Watch::ToTheEnd;

    std::vector<bool> answers;
    std::vector<int> counted, interstitials;  // after each game over
    int gameOvers = 0;
    // Both kinds of leaving load the scene again; three of each show that neither creates a second
    // service.
    for (auto how : {&Buttons::Replay, &Buttons::Replay, &Buttons::Replay, &Buttons::Home,
                     &Buttons::Home, &Buttons::Home}) {
        PlayToGameOver();
        ++gameOvers;
        // The first game over brings the count to 2, the second reaches the third count, shows the
        // interstitial and leaves 0, and the third makes it 1. The interstitial numbers are
        // running totals.
        counted.push_back(service->CURRENT_COUNT);
        interstitials.push_back(network.counts(Kind::Interstitial).shows);
        ASSERT_TRUE(AdService::IsVideoAvailable()) << "after game over " << gameOvers;
        service->ShowVideoAd([&](bool rewarded) { answers.push_back(rewarded); });
        // Gives the reward answer time to arrive before the scene is left.
        Step(10);
        Leave(how);
        EXPECT_EQ(AdService::Instance.get(), service) << "the same service, not a new one";
        EXPECT_TRUE(network.bannerVisible());
    }
    // Six values of true: exactly one answer for each video shown.
    EXPECT_EQ(answers, std::vector<bool>(6, true));
    EXPECT_EQ(network.initializeCalls(), 1) << "started once per run of the program";
    EXPECT_EQ(network.counts(Kind::Banner).created, 1);
    // Each game over counted once, on the one count that lives on: an interstitial at the third
    // count (game overs 2 and 5), which starts the count again.
    EXPECT_EQ(counted, (std::vector<int>{2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(interstitials, (std::vector<int>{0, 1, 1, 1, 2, 2}));
    // Searches all engine objects, since the instance handle alone would not reveal a duplicate
    // brought in by a later scene load.
    int services = 0;
    for (vx::SceneObject* o : engine->objects())
        if (o->GetComponent<AdService>()) ++services;
    EXPECT_EQ(services, 1);
}

}  // namespace
