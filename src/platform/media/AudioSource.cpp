#include "media/AudioSource.h"

#include "core/EngineContext.h"

namespace vx {

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c) {
    if (!c || mute) return;
    Context().audio().Play(*c, volume);
}

}  // namespace vx
