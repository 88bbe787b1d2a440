#pragma once

#include "core/EngineContext.h"

namespace vx {

struct Texture;

// The size of the game's drawing area in pixels, as the engine context holds it; the backend
// sets it (EngineContext::SetScreenSize). 0 by 0 with no engine alive.
struct Screen {
    static int width() { return Context().screenWidth(); }
    static int height() { return Context().screenHeight(); }
};

// Reads the game area of the frame drawn last into a texture (RGBA, rows bottom-up). The SDL
// backend installs one in the engine context (Context().Get<ScreenReader>()); headless runs have
// none, so a capture there reads as failed.
class ScreenReader {
  public:
    virtual ~ScreenReader() = default;
    // Reached as Context().Get<ScreenReader>(); with none installed, one whose every read fails.
    static ScreenReader& Absent();
    virtual bool ReadScreen(Texture& out) = 0;
};

}  // namespace vx
