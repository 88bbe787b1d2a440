#pragma once

#include <string>
#include <utility>

#include "core/Event.h"
#include "sdk/AdRequest.h"

namespace vx {

// What the game gives the player for a video, for the ad's own page to say. The network knows
// only whether the video earned its reward (`userEarnedReward`); what the player gets, and
// whether a video closed early pays too, is the game's to decide, so the page tells the
// player the game's payout and never promises less or more.
struct RewardedPayout {
    std::string reward;                // e.g. "20 coins"; empty: the network's own words
    bool paidWhenClosedEarly = false;  // the reward comes however soon the video is closed
};

// A full-screen video that earns a reward when watched to its end. Its events are raised on the
// main loop.
class RewardedAd {
  public:
    virtual ~RewardedAd() = default;

    // Answers only when it fails (`adFailedToLoad`); IsLoaded tells when it has loaded.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Plays it when loaded, once per load. `userEarnedReward` comes when the video has been
    // watched through (before the player closes it), `adClosed` when the player closes it.
    virtual void Show() = 0;

    // What the next Show's page says the player gets; kept until changed.
    void SetPayout(RewardedPayout payout) { payout_ = std::move(payout); }
    const RewardedPayout& payout() const { return payout_; }

    Event<const std::string&> adFailedToLoad;
    Event<> userEarnedReward;
    Event<> adClosed;

  private:
    RewardedPayout payout_;
};

}  // namespace vx
