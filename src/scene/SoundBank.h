#pragma once

#include <memory>
#include <string>

#include "media/AudioClip.h"

// The game's sound effects, synthesised at start-up: one distinct clip per effect name
// ("button", "star", "switchSound", "gameOver", "celebrate", "notEnoughVC", "boxComeIn",
// "readyToOpen", "popUp", "changeEnvi"). Clips are made once and kept for the whole program.
struct SoundBank {
    static std::shared_ptr<vx::AudioClip> Clip(const std::string& name);
};
