#pragma once

#include "app/CommandLine.h"

namespace vx {

class Engine;

// Whether a window can be seen: a display server is named, or SDL's video driver was chosen.
bool DisplayAvailable();

// The game in a window (SDL2 + OpenGL ES 3.0), with the autopilot when asked. Returns the exit
// code, or -1 when no window could be opened (no display), so the caller can fall back.
int RunWindow(Engine& engine, const Options& o);

// Renders offscreen for `frames` frames (with the autopilot when asked) and writes the last frame
// to `file` as PNG. Returns the exit code.
int RunScreenshot(Engine& engine, const Options& o);

}  // namespace vx
