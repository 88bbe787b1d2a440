#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/AdNetwork.h"

namespace vx {

class BannerView;
class InterstitialAd;
class RewardedAd;

// An ad network for tests, scripted per kind of ad: fill, fail, or never answer; a rewarded
// video that is watched through or closed early, by the test's hand or by itself. Every answer
// and event goes through Engine::Post, so it is raised at the next frame's delivery point (or,
// with `fromAnotherThread`, is posted from a thread of its own first). It counts what it is
// asked, per kind. Showing a full-screen ad sets the time scale to 0 until it closes, as on a
// phone.
class AdNetworkDouble final : public AdNetwork {
  public:
    enum class Kind { Banner, Interstitial, Rewarded };
    enum class Answer { Fill, Fail, Never };
    // What a shown rewarded video does by itself: nothing (the test calls EarnReward and
    // Close), or the reward and then the close, or the close alone.
    enum class Watch { ByHand, ToTheEnd, ClosedEarly };

    struct Counts {
        int created = 0, loads = 0, shows = 0;
    };

    // Whether Initialize's completion ever comes.
    bool starts = true;
    Answer banner = Answer::Fill, interstitial = Answer::Fill, rewarded = Answer::Fill;
    Watch watch = Watch::ByHand;
    // Full-screen ads close by themselves right after showing (or after the reward).
    bool interstitialClosesItself = true;
    // Every event is posted from a thread other than the caller's.
    bool fromAnotherThread = false;

    AdNetworkDouble();
    ~AdNetworkDouble() override;

    void Initialize(std::function<void(const AdInitStatus&)> done) override;
    std::shared_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    // The last rewarded video shown (closed or not) raises its reward: also after its close, as
    // a late event from the network would.
    void EarnReward();
    // Closes the full-screen ad that is up.
    void Close();

    int initializeCalls() const { return initializeCalls_; }
    const Counts& counts(Kind kind) const { return counts_[static_cast<int>(kind)]; }
    // The ad unit ids asked for, per kind, in order.
    const std::vector<std::string>& adUnitIds(Kind kind) const {
        return ids_[static_cast<int>(kind)];
    }
    // The newest banner is loaded and shown.
    bool bannerVisible() const;
    bool fullScreenShowing() const;
    // How many events were posted from a thread of the double's own.
    int postedFromOtherThreads() const { return fromThreads_; }

    // The double's ad objects.
    class Banner;
    class Interstitial;
    class Rewarded;

  private:
    friend class Banner;
    friend class Interstitial;
    friend class Rewarded;
    void Deliver(std::function<void()> event);
    void Pause();
    void Resume();

    int initializeCalls_ = 0;
    bool started_ = false;
    Counts counts_[3];
    std::vector<std::string> ids_[3];
    std::weak_ptr<Banner> banner_;
    std::weak_ptr<Interstitial> shownInterstitial_;
    std::weak_ptr<Rewarded> shownRewarded_;
    enum class Up { None, Interstitial, Rewarded } up_ = Up::None;
    float savedTimeScale_ = 1;
    int fromThreads_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace vx
