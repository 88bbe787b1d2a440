#pragma once

namespace vx {

struct Texture;

// The size of the game's drawing area in pixels; the backend sets it.
struct Screen {
    static int width;
    static int height;
};

// Reads the game area of the frame drawn last into a texture (RGBA, rows bottom-up). The SDL
// backend installs one; headless runs have none, so a capture there reads as failed.
class ScreenReader {
  public:
    virtual ~ScreenReader() = default;
    virtual bool ReadScreen(Texture& out) = 0;
    static inline ScreenReader* current = nullptr;
};

}  // namespace vx
