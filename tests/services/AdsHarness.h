#pragma once

#include <functional>
#include <vector>

#include "core/Engine.h"
#include "gameplay/ScoreManager.h"
#include "sdk/AdNetworkDouble.h"
#include "services/AdService.h"
#include "support/GameFixture.h"

namespace vx::test {

// An AdService on its own object over a scripted ad network; nothing else of the game.
class AdsHarness : public GameFixture {
  protected:
    using Kind = AdNetworkDouble::Kind;
    using Answer = AdNetworkDouble::Answer;

    void SetUp() override {
        GameFixture::SetUp();
        ScoreManager::score = 0;
        engine->context().Install<AdNetwork>(&network);
        service = engine->Create("AdService")->AddComponent<AdService>();
        service->AndroidBannerID = "banner-unit";
        service->AndroidInterstitialID = "interstitial-unit";
        service->AndroidRewardedID = "rewarded-unit";
        service->iOSBannerID = "ios-banner-unit";
    }
    void TearDown() override {
        GameFixture::TearDown();  // the service goes first, then its network
    }
    // Init, then the frames for the network's start and the first loads to answer.
    void Started() {
        service->Init();
        Step(2);
    }
    // Seconds of frames at the current time scale.
    void Seconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }
    int Created(Kind k) const { return network.counts(k).created; }
    // A callback that notes every answer.
    std::function<void(bool)> Note() {
        return [this](bool rewarded) { answers.push_back(rewarded); };
    }

    AdNetworkDouble network;
    AdService* service = nullptr;
    std::vector<bool> answers;
};

}  // namespace vx::test
