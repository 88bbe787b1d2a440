#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// A sound made by code or loaded from a file: mono 16-bit samples.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    float length() const {
        return sampleRate ? static_cast<float>(samples.size()) / sampleRate : 0;
    }
};

}  // namespace vx
