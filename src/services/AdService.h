#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"
#include "sdk/RewardedAd.h"

namespace vx {
class BannerView;
class InterstitialAd;
}  // namespace vx

// Advertising through the ad network (core/EngineContext's ads()): a banner at the bottom of the
// screen, an interstitial at a game over every few runs or after a high-scoring run, and a
// rewarded video that the game-over screen trades for coins. A load that fails is asked again 2 s
// of scaled time later, for as long as it fails; a full-screen ad that closes is replaced by a
// new one loading. The scene keeps the service's object across loads: the store-ready chain
// starts it once per run of the program, and its ads live on through Replay and Home.
class AdService : public vx::ComponentOf<AdService> {
  public:
    static inline GameStatic<vx::Handle<AdService>> Instance;

    // Ad unit ids; the scene sets them from the build settings. This build uses the Android ones.
    std::string AndroidBannerID, AndroidInterstitialID, AndroidRewardedID;
    std::string iOSBannerID, iOSInterstitialID, iOSRewardedID;

    int MAX_COUNT_TO_SHOW_FULLSCREEN_AD = 3;
    int CURRENT_COUNT = 1;  // game overs since the last interstitial; starts at 1

    std::shared_ptr<vx::BannerView> bannerView;
    // Whether the banner is meant to be on screen; applied whenever a banner finishes loading.
    bool bannerShowing = false;
    std::shared_ptr<vx::InterstitialAd> interstitial;
    std::shared_ptr<vx::RewardedAd> rewardedAd;
    // The reward callback of the video on screen; cleared once called.
    std::function<void(bool)> isRewarded;

    void OnWake() override;

    // Starts the ad network, which makes the three ads once it has started, and, without
    // waiting for it, the cross-promotion fetch.
    void Init();

    // Counts a game over; an interstitial is due at the count threshold (when one is loaded) or
    // after a run of 200 or more.
    void CheckToShowFullScreenAd();
    bool IsInterstitalAvailable() const;
    void ShowInterstitialAd();
    // True when a rewarded video has loaded.
    static bool IsVideoAvailable();
    // Shows the rewarded video when one is loaded; otherwise nothing, and no call back ever.
    // Once shown, `rewarded` is called once: true when the video earned its reward before it
    // closed, false when it was closed before. `payout` is what the caller gives for it, for the
    // video's page to tell the player.
    void ShowVideoAd(std::function<void(bool)> rewarded, vx::RewardedPayout payout = {});
    static void ShowBanner();
    static void HideBanner();

    void InitBanner();
    void InitInterstitial();
    void InitRewardedAd();

    void OnBannerAdLoaded();
    void OnBannerAdFailedToLoad();
    void OnInterstitialAdLoaded() {}
    void OnInterstitialAdFailedToLoad();
    void OnInterstitialAdClosed();
    void OnRewardedAdFinished();
    void OnRewardedAdClosed();
    void OnRewardedAdFailedToLoad();

  private:
    void OnInitialized();
    vx::Sequence RequestBannerAdAgain();
    vx::Sequence LoadInterstitialAdAgain();
    vx::Sequence LoadRewardedAdAgain();

    vx::Subscription bannerLoaded_, bannerFailed_;
    vx::Subscription interstitialLoaded_, interstitialFailed_, interstitialClosed_;
    vx::Subscription rewardedFailed_, rewardedEarned_, rewardedClosed_;
};
