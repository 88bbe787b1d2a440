#include "media/AudioSource.h"

namespace vx {

AudioOutput* AudioOutput::current = nullptr;

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c) {
    if (!c || mute) return;
    ++c->playCount;
    if (AudioOutput::current) AudioOutput::current->Play(*c, volume);
}

}  // namespace vx
