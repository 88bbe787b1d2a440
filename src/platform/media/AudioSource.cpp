/*
 * Plays clips through the engine context's audio output, rendering a clip's samples on first play;
 * a muted source returns before that work.
 */
#include "media/AudioSource.h"

#include "core/EngineContext.h"

namespace vx {

AudioOutput& AudioOutput::Absent() {
    class Silent final : public AudioOutput {
      public:
        void Play(const AudioClip&, float) override {}
    };
    static Silent silent;
    return silent;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c) {
    if (!c || mute) return;
    c->Ready();
    Context().Get<AudioOutput>().Play(*c, volume);
}

}  // namespace vx
