#pragma once

#include <string>

#include "core/Event.h"
#include "sdk/AdRequest.h"

namespace vx {

// A banner docked to an edge of the screen. Its events are raised on the main loop.
class BannerView {
  public:
    virtual ~BannerView() = default;

    // One answer per load: `adLoaded` or `adFailedToLoad` (with the network's reason).
    virtual void LoadAd(const AdRequest& request) = 0;
    // Show and Hide may come before the load has answered: the last one wins once it has.
    virtual void Show() = 0;
    virtual void Hide() = 0;

    Event<> adLoaded;
    Event<const std::string&> adFailedToLoad;
};

}  // namespace vx
