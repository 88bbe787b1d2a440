#pragma once

#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"
#include "media/AudioSource.h"
#include "ui/Image.h"

// The game's sound effects and the player's sound on/off choice. The choice is stored under
// IS_SOUND as the opposite of isSound: 1 means off, 0 or nothing stored means on.
class SoundManager : public vx::ComponentOf<SoundManager> {
  public:
    static inline GameStatic<vx::Handle<SoundManager>> Instance;

    static constexpr const char* IS_SOUND = "isSound";
    // Sound is on. False until the first CheckSound, so effects asked for earlier are silent.
    static inline GameStatic<bool> isSound = false;

    // The home menu's sound button picture. The home menu points this at its icon while it is
    // shown; when it is absent no icon is set.
    static inline GameStatic<vx::Handle<vx::Image>> soundIcon;

    vx::Handle<vx::AudioSource> button;
    vx::Handle<vx::AudioSource> star;
    vx::Handle<vx::AudioSource> switchSound;
    vx::Handle<vx::AudioSource> gameOver;
    vx::Handle<vx::AudioSource> celebrate;
    vx::Handle<vx::AudioSource> notEnoughVC;
    vx::Handle<vx::AudioSource> boxComeIn;
    vx::Handle<vx::AudioSource> readyToOpen;
    vx::Handle<vx::AudioSource> popUp;
    vx::Handle<vx::AudioSource> changeEnvi;
    vx::PictureId soundOnSprite = vx::PictureId::SoundOn;
    vx::PictureId soundOffSprite = vx::PictureId::SoundOff;

    void OnWake() override;

    // Plays `audio` when sound is on and a source is given.
    static void PlaySound(const vx::Handle<vx::AudioSource>& audio);
    // Applies the stored choice to isSound and to the home menu's icon.
    void CheckSound();
    // Flips the choice and stores it; `isSoundOn` hears the new state after the flag has changed.
    void ToggleSound(std::function<void(bool)> isSoundOn);
    // Sets the home menu's icon to the picture of `on`, when a home menu is there.
    void ShowIcon(bool on) const;
};
