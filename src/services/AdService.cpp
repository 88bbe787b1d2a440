/*
 * Keeps a banner, an interstitial and a rewarded video loaded through the ad network. Init starts
 * the network, whose callback builds the three ads; each builder creates its ad, subscribes to its
 * events and then asks for a load. A failed load starts a sequence that waits and builds the ad
 * anew, and a closed full-screen ad is followed by a new one. Game overs are counted to decide
 * when an interstitial is due, while a video's outcome returns through one stored callback.
 */
#include "services/AdService.h"

#include <utility>

#include "core/EngineContext.h"
#include "gameplay/ScoreManager.h"
#include "sdk/AdNetwork.h"
#include "sdk/BannerView.h"
#include "sdk/InterstitialAd.h"
#include "sdk/RewardedAd.h"
#include "services/CrossPromotion.h"
#include "sys/Log.h"

namespace {

// One wait serves every retry.
const vx::WaitSeconds kRetryWait{2};

}  // namespace

void AdService::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void AdService::Init() {
    // A handle is captured instead of a bare pointer, since the network may answer after the
    // service has gone.
    vx::Context().Get<vx::AdNetwork>().Initialize(
        [self = vx::Handle<AdService>(this)](const vx::AdInitStatus&) {
            if (self) self->OnInitialized();
        });
    CrossPromotion::Init();
}

void AdService::OnInitialized() {
    // The banner must exist before ShowBanner, which otherwise returns early and leaves
    // bannerShowing false, so the loaded banner would be hidden.
    InitBanner();
    ShowBanner();
    InitInterstitial();
    InitRewardedAd();
}

// ---- banner ---------------------------------------------------------------------------------

void AdService::InitBanner() {
    bannerView = vx::Context().Get<vx::AdNetwork>().CreateBanner(
        AndroidBannerID, vx::AdSize::SmartBanner, vx::AdPosition::Bottom);
    // Subscribed before LoadAd, so that no outcome of the load is missed.
    bannerLoaded_ = bannerView->adLoaded.Subscribe([this] { OnBannerAdLoaded(); });
    bannerFailed_ = bannerView->adFailedToLoad.Subscribe(
        [this](const std::string&) { OnBannerAdFailedToLoad(); });
    bannerView->LoadAd(vx::AdRequest{});
}

// A show or hide asked for while the banner was loading takes effect here.
void AdService::OnBannerAdLoaded() {
    if (!bannerView) return;
    if (bannerShowing)
        bannerView->Show();
    else
        bannerView->Hide();
}

void AdService::OnBannerAdFailedToLoad() {
    Start(RequestBannerAdAgain());
}

vx::Sequence AdService::RequestBannerAdAgain() {
    co_await kRetryWait;
    // The failed banner's subscriptions go before a new one is made; bannerShowing is kept, so the
    // new banner follows the last request.
    bannerLoaded_.Reset();
    bannerFailed_.Reset();
    InitBanner();
}

void AdService::ShowBanner() {
    AdService* self = Instance.get();
    if (!self || !self->bannerView) return;
    self->bannerShowing = true;
    self->bannerView->Show();
}

void AdService::HideBanner() {
    AdService* self = Instance.get();
    if (!self) return;
    // Recorded even without a banner, so one that loads later stays hidden.
    self->bannerShowing = false;
    if (self->bannerView) self->bannerView->Hide();
}

// ---- interstitial ---------------------------------------------------------------------------

void AdService::InitInterstitial() {
    interstitial = vx::Context().Get<vx::AdNetwork>().CreateInterstitial(AndroidInterstitialID);
    interstitialLoaded_ = interstitial->adLoaded.Subscribe([this] { OnInterstitialAdLoaded(); });
    interstitialFailed_ = interstitial->adFailedToLoad.Subscribe(
        [this](const std::string&) { OnInterstitialAdFailedToLoad(); });
    interstitialClosed_ = interstitial->adClosed.Subscribe([this] { OnInterstitialAdClosed(); });
    interstitial->LoadAd(vx::AdRequest{});
}

void AdService::OnInterstitialAdClosed() {
    InitInterstitial();
}

void AdService::OnInterstitialAdFailedToLoad() {
    Start(LoadInterstitialAdAgain());
}

vx::Sequence AdService::LoadInterstitialAdAgain() {
    co_await kRetryWait;
    interstitialLoaded_.Reset();
    interstitialFailed_.Reset();
    interstitialClosed_.Reset();
    InitInterstitial();
}

bool AdService::IsInterstitalAvailable() const {
    return interstitial && interstitial->IsLoaded();
}

void AdService::ShowInterstitialAd() {
    if (IsInterstitalAvailable()) interstitial->Show();
}

void AdService::CheckToShowFullScreenAd() {
    // With the default threshold of 3 and a start at 1, the second game over reaches 3; after the
    // reset to 0 the next round takes three. If no ad is loaded at 3 and the score is below 200,
    // the count goes on rising, and the first later game over with a loaded ad qualifies. A score
    // of exactly 200 passes the test below.
    CURRENT_COUNT += 1;
    const bool byCount =
        IsInterstitalAvailable() && CURRENT_COUNT >= MAX_COUNT_TO_SHOW_FULLSCREEN_AD;
    if (!byCount && ScoreManager::score < 200) return;
    vx::Log("SHOW AD");
    CURRENT_COUNT = 0;
    ShowInterstitialAd();
}

// ---- rewarded video -------------------------------------------------------------------------

void AdService::InitRewardedAd() {
    rewardedAd = vx::Context().Get<vx::AdNetwork>().CreateRewardedAd(AndroidRewardedID);
    rewardedFailed_ = rewardedAd->adFailedToLoad.Subscribe(
        [this](const std::string&) { OnRewardedAdFailedToLoad(); });
    rewardedEarned_ = rewardedAd->userEarnedReward.Subscribe([this] { OnRewardedAdFinished(); });
    rewardedClosed_ = rewardedAd->adClosed.Subscribe([this] { OnRewardedAdClosed(); });
    rewardedAd->LoadAd(vx::AdRequest{});
}

bool AdService::IsVideoAvailable() {
    AdService* self = Instance.get();
    return self && self->rewardedAd && self->rewardedAd->IsLoaded();
}

void AdService::ShowVideoAd(std::function<void(bool)> rewarded, vx::RewardedPayout payout) {
    if (!rewardedAd || !rewardedAd->IsLoaded()) return;
    // Stored only after the check for a loaded video, so a refused call leaves an earlier callback
    // in place.
    isRewarded = std::move(rewarded);
    rewardedAd->SetPayout(std::move(payout));
    rewardedAd->Show();
}

void AdService::OnRewardedAdFinished() {
    // Taken out first: the callback may show the next video.
    if (auto callback = std::exchange(isRewarded, nullptr)) callback(true);
}

void AdService::OnRewardedAdClosed() {
    // After an earned reward the slot is already empty, so false is sent only for a video closed
    // without one.
    if (auto callback = std::exchange(isRewarded, nullptr)) callback(false);
    // The closed video's events go with it: a reward it reports late reaches no one.
    rewardedFailed_.Reset();
    rewardedEarned_.Reset();
    rewardedClosed_.Reset();
    InitRewardedAd();
}

void AdService::OnRewardedAdFailedToLoad() {
    Start(LoadRewardedAdAgain());
}

vx::Sequence AdService::LoadRewardedAdAgain() {
    co_await kRetryWait;
    InitRewardedAd();
}
