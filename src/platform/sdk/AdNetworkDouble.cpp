/*
 * A scripted ad network that shows no real ads: settings such as `interstitial` and `watch` choose
 * the outcome, and calls are counted per kind (0 banner, 1 interstitial, 2 rewarded). Events go
 * through Deliver, which posts them to the engine instead of raising them in place, and they hold
 * their ad weakly, so an ad the game has dropped hears nothing. One full-screen ad at a time can
 * be up, recorded in up_: Show stops the time scale and Close restores it.
 */
#include "sdk/AdNetworkDouble.h"

#include <thread>
#include <utility>

#include "core/Engine.h"
#include "sdk/BannerView.h"
#include "sdk/InterstitialAd.h"
#include "sdk/RewardedAd.h"

namespace vx {

class AdNetworkDouble::Banner final : public BannerView,
                                      public std::enable_shared_from_this<Banner> {
  public:
    explicit Banner(AdNetworkDouble& network) : network_(network) {}
    void LoadAd(const AdRequest&) override {
        ++network_.counts_[0].loads;
        // Read when the load starts, so changing the setting later does not alter an answer
        // already queued.
        const Answer answer = network_.banner;
        if (answer == Answer::Never) return;
        network_.Deliver([self = weak_from_this(), answer] {
            // The locked pointer keeps the banner alive through the Raise, even if a handler drops
            // the game's last reference.
            auto b = self.lock();
            if (!b) return;
            if (answer == Answer::Fail) {
                b->adFailedToLoad.Raise("no fill");
                return;
            }
            // Set before the event, so a handler already finds the banner loaded.
            b->loaded = true;
            b->adLoaded.Raise();
        });
    }
    void Show() override {
        ++network_.counts_[0].shows;
        shown = true;
    }
    void Hide() override { shown = false; }

    // Independent of each other: Show may come before the load is answered, and the banner counts
    // as visible once both are true.
    bool loaded = false, shown = false;

  private:
    AdNetworkDouble& network_;
};

class AdNetworkDouble::Interstitial final : public InterstitialAd,
                                            public std::enable_shared_from_this<Interstitial> {
  public:
    explicit Interstitial(AdNetworkDouble& network) : network_(network) {}
    void LoadAd(const AdRequest&) override {
        ++network_.counts_[1].loads;
        const Answer answer = network_.interstitial;
        if (answer == Answer::Never) return;
        network_.Deliver([self = weak_from_this(), answer] {
            auto ad = self.lock();
            if (!ad) return;
            if (answer == Answer::Fail) {
                ad->adFailedToLoad.Raise("no fill");
                return;
            }
            ad->loaded_ = true;
            ad->adLoaded.Raise();
        });
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        ++network_.counts_[1].shows;
        // The call is counted above even when nothing is shown, because the ad is not loaded or
        // another is up.
        if (!loaded_ || network_.up_ != Up::None) return;
        // A load is good for one showing; the next needs another LoadAd.
        loaded_ = false;
        network_.up_ = Up::Interstitial;
        network_.shownInterstitial_ = weak_from_this();
        network_.Pause();
        // The queued close holds a raw pointer to the network, so it first checks alive_, which
        // expires when the network is destroyed.
        if (network_.interstitialClosesItself)
            network_.Deliver([alive = std::weak_ptr<bool>(network_.alive_), n = &network_] {
                if (!alive.expired()) n->Close();
            });
    }

  private:
    AdNetworkDouble& network_;
    bool loaded_ = false;
};

class AdNetworkDouble::Rewarded final : public RewardedAd,
                                        public std::enable_shared_from_this<Rewarded> {
  public:
    explicit Rewarded(AdNetworkDouble& network) : network_(network) {}
    void LoadAd(const AdRequest&) override {
        ++network_.counts_[2].loads;
        const Answer answer = network_.rewarded;
        if (answer == Answer::Never) return;
        network_.Deliver([self = weak_from_this(), answer] {
            auto ad = self.lock();
            if (!ad) return;
            // Success raises no event, unlike the interstitial's: the game learns of it from
            // IsLoaded.
            if (answer == Answer::Fail)
                ad->adFailedToLoad.Raise("no fill");
            else
                ad->loaded_ = true;
        });
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        ++network_.counts_[2].shows;
        if (!loaded_ || network_.up_ != Up::None) return;
        loaded_ = false;
        network_.up_ = Up::Rewarded;
        network_.shownRewarded_ = weak_from_this();
        network_.Pause();
        // Queued before the close, so the reward arrives ahead of adClosed. With Watch::ByHand
        // neither is queued, and the ad stays up until Close is called.
        if (network_.watch == Watch::ToTheEnd) network_.EarnReward();
        if (network_.watch != Watch::ByHand)
            network_.Deliver([alive = std::weak_ptr<bool>(network_.alive_), n = &network_] {
                if (!alive.expired()) n->Close();
            });
    }

  private:
    AdNetworkDouble& network_;
    bool loaded_ = false;
};

AdNetworkDouble::AdNetworkDouble() : alive_(std::make_shared<bool>(true)) {}

AdNetworkDouble::~AdNetworkDouble() {
    // An ad still up would otherwise leave the game's time scale at 0.
    if (up_ != Up::None) Resume();
}

void AdNetworkDouble::Initialize(std::function<void(const AdInitStatus&)> done) {
    ++initializeCalls_;
    // With `starts` false the callback is dropped but started_ stays false, so a later call can
    // still start the network.
    if (started_ || !starts) return;
    started_ = true;
    Deliver([done = std::move(done)] { done(AdInitStatus{}); });
}

std::shared_ptr<BannerView> AdNetworkDouble::CreateBanner(std::string_view adUnitId, AdSize,
                                                          AdPosition) {
    ++counts_[0].created;
    ids_[0].emplace_back(adUnitId);
    auto b = std::make_shared<Banner>(*this);
    // Held weakly and replaced each time: bannerVisible speaks only of the banner created last.
    banner_ = b;
    return b;
}

std::shared_ptr<InterstitialAd> AdNetworkDouble::CreateInterstitial(std::string_view adUnitId) {
    ++counts_[1].created;
    ids_[1].emplace_back(adUnitId);
    return std::make_shared<Interstitial>(*this);
}

std::shared_ptr<RewardedAd> AdNetworkDouble::CreateRewardedAd(std::string_view adUnitId) {
    ++counts_[2].created;
    ids_[2].emplace_back(adUnitId);
    return std::make_shared<Rewarded>(*this);
}

void AdNetworkDouble::EarnReward() {
    Deliver([ad = shownRewarded_] {
        if (auto r = ad.lock()) r->userEarnedReward.Raise();
    });
}

void AdNetworkDouble::Close() {
    // Cleared first, so a second Close does nothing, and by the time adClosed is raised time runs
    // again and another ad may be shown.
    const Up was = std::exchange(up_, Up::None);
    if (was == Up::None) return;
    Resume();
    if (was == Up::Interstitial)
        Deliver([ad = shownInterstitial_] {
            if (auto a = ad.lock()) a->adClosed.Raise();
        });
    else
        Deliver([ad = shownRewarded_] {
            if (auto a = ad.lock()) a->adClosed.Raise();
        });
}

bool AdNetworkDouble::bannerVisible() const {
    auto b = banner_.lock();
    return b && b->loaded && b->shown;
}

bool AdNetworkDouble::fullScreenShowing() const {
    return up_ != Up::None;
}

void AdNetworkDouble::Deliver(std::function<void()> event) {
    // With no engine there is no main loop to raise the event on, so it is dropped.
    if (!Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    if (!fromAnotherThread) {
        engine.Post(std::move(event));
        return;
    }
    // Joined at once, which keeps the captured references valid and the events in order while Post
    // is still called from another thread.
    std::thread([&engine, &event] { engine.Post(std::move(event)); }).join();
    ++fromThreads_;
}

void AdNetworkDouble::Pause() {
    if (!Engine::HasCurrent()) return;
    // One saved value is enough because up_ admits a single ad: a scale of 0.5 becomes 0 here and
    // 0.5 again in Resume.
    savedTimeScale_ = Engine::Current().time().timeScale;
    Engine::Current().time().timeScale = 0;
}

void AdNetworkDouble::Resume() {
    if (Engine::HasCurrent()) Engine::Current().time().timeScale = savedTimeScale_;
}

}  // namespace vx
