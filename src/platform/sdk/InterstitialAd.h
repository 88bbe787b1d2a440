#pragma once

#include <string>

#include "core/Event.h"
#include "sdk/AdRequest.h"

namespace vx {

// A full-screen ad the player closes. Its events are raised on the main loop.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;

    // One answer per load: `adLoaded` or `adFailedToLoad`.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows it when loaded, once per load; `adClosed` follows when the player closes it.
    virtual void Show() = 0;

    Event<> adLoaded;
    Event<const std::string&> adFailedToLoad;
    Event<> adClosed;
};

}  // namespace vx
