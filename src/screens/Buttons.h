#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"

// The click handlers that the home menu and the game-over screen share. Each plays the click
// sound, at the place the game gives it.
class Buttons : public vx::ComponentOf<Buttons> {
  public:
    static inline GameStatic<vx::Handle<Buttons>> Instance;

    void OnWake() override;

    void Play();
    void Replay();
    void Home();
    void Leaderboard();
    void Achievements();
    void Share();
    // Opens the store page, only for an http or https address.
    void Rate();
    void OpenFreeGiftPanel();
    void OpenCharacterGiftPanel();
    void Purchase();
    // Swaps the home menu's two button groups; nothing at all without a home menu.
    void Settings();
    // The click is heard only when sound has just been turned on.
    void ToggleSound();

    static void PlayClickSound();
};
