#pragma once

#include <cstdint>
#include <vector>

namespace vx {

// Pixels handed over by code (a captured screen, a video frame): RGBA, rows bottom-up.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 0;  // grows with every change, so a renderer knows to upload again
};

}  // namespace vx
