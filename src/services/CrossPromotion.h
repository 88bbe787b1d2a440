#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"

// The cross-promotion thumbnail of the home menu. No promotion is fetched yet, so the thumbnail
// never has anything to show; showing and closing only keep its state.
class CrossPromotion : public vx::ComponentOf<CrossPromotion> {
  public:
    static inline GameStatic<vx::Handle<CrossPromotion>> Instance;

    bool isThumbnailShown = false;
    int showRequests = 0;
    int fetchRequests = 0;

    void OnWake() override;

    // Starts fetching the promotion list when an instance exists (nothing is fetched yet).
    static void Init();
    // Shows the thumbnail when a promotion and its video are ready (none yet).
    static void ShowThumbnail();
    static void CloseThumbnail();
};
