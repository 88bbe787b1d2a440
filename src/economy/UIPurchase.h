#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"
#include "screens/BackHandler.h"
#include "ui/Animator.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

// The coins screen: the coin balance and the character carousel, built anew each time it opens.
// It dims the scene and hides the play screen's counters while it is open, and returns to the
// game-over screen after a run, else to the home menu.
class UIPurchase : public vx::ComponentOf<UIPurchase>, public BackHandler {
  public:
    static inline GameStatic<vx::Handle<UIPurchase>> Instance;

    vx::Handle<vx::Canvas> canvas;  // the carousel is built under it
    vx::Handle<vx::Text> currency;
    vx::Handle<vx::Animator> notEnoughVCAnim;
    int shakeStateHash = 0;

    void OnWake() override;
    void OnEnable() override;
    void OnFirstFrame() override;

    // Writes the coin balance on this screen (when open) and on the play screen's counter.
    static void UpdateCurrencyInfo();
    // The shake and the warning sound, from the beginning; nothing while the screen is closed.
    static void NotEnoughVC();
    void Back() override;
};
