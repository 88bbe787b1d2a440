#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "media/AudioSource.h"

namespace vx::test {

// A sound sink that keeps every sound it was asked to play, in order: what a player with a
// device would have heard, whether or not the test has one. Room for a few thousand sounds is
// made up front, so a test that counts allocations per frame sees none of its own.
class RecordingSounds final : public AudioOutput {
  public:
    struct Played {
        const AudioClip* clip;
        float volume;
    };

    RecordingSounds() { played.reserve(4096); }
    void Play(const AudioClip& clip, float volume) override { played.push_back({&clip, volume}); }
    // How often this very clip was played (another clip of the same name does not count).
    size_t count(const AudioClip& clip) const {
        size_t n = 0;
        for (const Played& p : played) n += p.clip == &clip;
        return n;
    }
    size_t count(const std::shared_ptr<AudioClip>& clip) const { return clip ? count(*clip) : 0; }

    std::vector<Played> played;
};

}  // namespace vx::test
