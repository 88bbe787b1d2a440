/*
 * Gates effects behind one shared flag, which CheckSound loads from the settings and ToggleSound
 * flips, stores and shows on the icon.
 */
#include "screens/SoundManager.h"
#include "core/EngineContext.h"

#include "storage/SettingsStore.h"

void SoundManager::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void SoundManager::PlaySound(const vx::Handle<vx::AudioSource>& audio) {
    if (isSound && audio) audio->Play();
}

void SoundManager::CheckSound() {
    isSound = vx::Context().Get<vx::SettingsStore>().GetInt(IS_SOUND) == 0;
    ShowIcon(isSound);
}

void SoundManager::ToggleSound(std::function<void(bool)> isSoundOn) {
    isSound = !isSound;
    // Stored inverted: switching off makes isSound false and writes 1, which CheckSound reads back
    // as off.
    vx::Context().Get<vx::SettingsStore>().SetInt(IS_SOUND, isSound ? 0 : 1);
    ShowIcon(isSound);
    if (isSoundOn) isSoundOn(isSound);
}

void SoundManager::ShowIcon(bool on) const {
    if (soundIcon) soundIcon->sprite = on ? soundOnSprite : soundOffSprite;
}
