#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "sdk/AdRequest.h"

namespace vx {

class BannerView;
class InterstitialAd;
class RewardedAd;

// How the network's start went; the game only waits for it to come.
struct AdInitStatus {
    bool ready = true;
};

// The ad network's SDK: it starts once and then makes ad objects for ad unit ids.
//
// Contract for every implementation:
// - Initialize calls `done` once, on the main loop, when the network has started (never inside
//   the call); a second Initialize does nothing.
// - Ad objects are shared: a load's answer that comes after the game dropped its object is not
//   raised.
// - Every event of every ad object is raised on the main loop (Engine::Post carries those the
//   network learns of on other threads), one at a time, in the order they happened.
// - Showing a full-screen ad pauses the game as a phone pauses the app for one: the time scale
//   is 0 until it closes, and presses on screen reach the ad, not the game.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    // Reached as Context().Get<AdNetwork>(); with none installed, a network that never starts,
    // so no ad is ever made.
    static AdNetwork& Absent();

    virtual void Initialize(std::function<void(const AdInitStatus&)> done) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) = 0;
};

}  // namespace vx
