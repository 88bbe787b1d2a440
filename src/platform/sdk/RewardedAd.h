#pragma once

#include <string>

#include "core/Event.h"
#include "sdk/AdRequest.h"

namespace vx {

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

    Event<const std::string&> adFailedToLoad;
    Event<> userEarnedReward;
    Event<> adClosed;
};

}  // namespace vx
