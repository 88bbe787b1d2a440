#pragma once

#include <string>

#include "app/CommandLine.h"

namespace vx {

class Engine;

// Whether a window can be seen: a display server is named, or SDL's video driver was chosen.
bool DisplayAvailable();

// The SDL video driver for the display the environment names: SDL_VIDEODRIVER when set, else
// x11 for DISPLAY, wayland for WAYLAND_DISPLAY; "" with none of them.
std::string RequestedVideoDriver();

// Samples per pixel for smooth edges from the build setting "antialiasing": 0 (none), 2 or 4,
// or SdlOptions::kAutoSamples for "auto" (the window picks by the GPU); anything else is logged
// and turns them off.
int AntialiasingSamples();
// The game in a window (SDL2 + OpenGL ES 3.0) on the requested display and no other, with the
// autopilot when asked. Returns the exit code; when the display cannot be opened it says so on
// stderr and returns 1, never falling back to an invisible window.
int RunWindow(Engine& engine, const Options& o);

// Renders offscreen for `frames` frames (with the autopilot when asked) and writes the last frame
// to `file` as PNG. Returns the exit code.
int RunScreenshot(Engine& engine, const Options& o);

}  // namespace vx
