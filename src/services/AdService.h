#pragma once

#include "core/Component.h"
#include "core/Handle.h"

// Advertising. For now only the interstitial schedule of the game overs: no ad objects exist
// yet, so nothing is shown, but every game over is counted.
class AdService : public vx::ComponentOf<AdService> {
  public:
    static inline vx::Handle<AdService> Instance;

    int MAX_COUNT_TO_SHOW_FULLSCREEN_AD = 3;
    int CURRENT_COUNT = 1;  // game overs since the last interstitial; starts at 1
    int gameOversCounted = 0;
    int interstitialsTriggered = 0;

    void OnWake() override;

    // Counts a game over; an interstitial is due at the count threshold (when one is loaded) or
    // after a run of 200 or more.
    void CheckToShowFullScreenAd();
    bool IsInterstitalAvailable() const { return false; }
    void ShowInterstitialAd() {}
};
