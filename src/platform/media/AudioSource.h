#pragma once

#include <memory>

#include "core/Component.h"
#include "media/AudioClip.h"

namespace vx {

// Where sounds reach the speakers. The SDL backend installs one in the engine context
// (Context().Get<AudioOutput>()); headless runs have none, and their sounds go nowhere.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Reached as Context().Get<AudioOutput>(); with none installed, one that plays nothing.
    static AudioOutput& Absent();
    virtual void Play(const AudioClip& clip, float volume) = 0;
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
