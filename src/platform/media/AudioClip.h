#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

// A sound made by code or loaded from a file: mono 16-bit samples. A clip made by code may leave
// its samples to its first play: `render` fills them then (AudioSource::PlayOneShot calls Ready),
// so a start synthesises none of the sounds it has not yet played.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    std::function<void(AudioClip&)> render;  // empty once the samples are there

    void Ready() {
        if (!render) return;
        const std::function<void(AudioClip&)> fill = std::move(render);
        render = nullptr;
        fill(*this);
    }

    float length() const {
        return sampleRate ? static_cast<float>(samples.size()) / sampleRate : 0;
    }
};

}  // namespace vx
