#pragma once

namespace vx {

// The size of the game's drawing area in pixels; the backend sets it.
struct Screen {
    static int width;
    static int height;
};

}  // namespace vx
