#pragma once

#include <memory>
#include <string>

#include "media/AudioClip.h"

// The game's sound effects: one distinct clip per effect name ("button", "star", "switchSound",
// "gameOver", "celebrate", "notEnoughVC", "boxComeIn", "readyToOpen", "popUp", "changeEnvi"),
// made once and kept for the whole program. A clip's samples are synthesised when it is first
// played, not when the scene is built.
struct SoundBank {
    static std::shared_ptr<vx::AudioClip> Clip(const std::string& name);
};
