#pragma once

#include <memory>

#include "core/Component.h"
#include "media/AudioClip.h"

namespace vx {

// Where sounds reach the speakers; the SDL backend installs one, headless runs have none.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const AudioClip& clip, float volume) = 0;
    static AudioOutput* current;
};

class AudioSource : public ComponentOf<AudioSource> {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool mute = false;

    void Play() { PlayOneShot(clip); }
    void PlayOneShot(const std::shared_ptr<AudioClip>& c);
};

}  // namespace vx
