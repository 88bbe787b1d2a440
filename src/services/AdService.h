#pragma once

#include <functional>

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"

// Advertising. No ad objects exist yet, so nothing is shown: every game over is counted for the
// interstitial schedule, no rewarded video is ever loaded.
class AdService : public vx::ComponentOf<AdService> {
  public:
    static inline GameStatic<vx::Handle<AdService>> Instance;

    int MAX_COUNT_TO_SHOW_FULLSCREEN_AD = 3;
    int CURRENT_COUNT = 1;  // game overs since the last interstitial; starts at 1
    int gameOversCounted = 0;
    int interstitialsTriggered = 0;
    int initCount = 0;  // how often the store-ready chain started it
    // The reward callback of the pending rewarded video; cleared once called.
    std::function<void(bool)> isRewarded;

    void OnWake() override;

    // Starts the ad SDK (none yet: no ad object is made) and, without waiting for it, the
    // cross-promotion fetch.
    void Init();

    // Counts a game over; an interstitial is due at the count threshold (when one is loaded) or
    // after a run of 200 or more.
    void CheckToShowFullScreenAd();
    bool IsInterstitalAvailable() const { return false; }
    void ShowInterstitialAd() {}
    // True when a rewarded video has loaded.
    static bool IsVideoAvailable() { return false; }
    // Shows the rewarded video when one is loaded; otherwise nothing, and no call back ever.
    void ShowVideoAd(std::function<void(bool)> isRewarded);
};
