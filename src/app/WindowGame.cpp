#include "app/WindowGame.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/Autopilot.h"
#include "core/Engine.h"
#include "sdl/SdlBackend.h"
#include "sys/Log.h"

namespace vx {

namespace {

std::optional<int> MissAfter(const Options& o) {
    if (o.autoplayMissAfter) return static_cast<int>(*o.autoplayMissAfter);
    return std::nullopt;
}

// The loop of a window: events, the autopilot's taps, the frame, the picture.
uint64_t Loop(SdlBackend& sdl, Engine& engine, const Options& o, uint64_t frames,
              float fixedFrame) {
    Autopilot pilot(MissAfter(o));
    sdl.Attach(engine);
    uint64_t n = 0;
    while ((frames == 0 || n < frames) && !engine.quitRequested()) {
        sdl.PumpEvents(engine);
        const float dt = fixedFrame > 0 ? fixedFrame : sdl.FrameSeconds();
        if (o.autoplay && !sdl.paused()) pilot.BeforeFrame(engine, dt > 0 ? dt : 1.0f / 60.0f);
        if (sdl.paused() && fixedFrame <= 0) continue;  // PumpEvents waits while minimised
        engine.Step(dt);
        sdl.Present();
        ++n;
    }
    return n;
}

}  // namespace

bool DisplayAvailable() {
#if defined(__ANDROID__)
    return true;
#else
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(v); value && *value) return true;
    return false;
#endif
}

int RunWindow(Engine& engine, const Options& o) {
    SdlBackend sdl;
    SdlOptions so;
    if (!sdl.Init(so)) return -1;
    Loop(sdl, engine, o, o.frames, 0);
    return engine.exitCode();
}

int RunScreenshot(Engine& engine, const Options& o) {
    // Offscreen unless the caller chose a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlBackend sdl;
    SdlOptions so;
    so.hidden = true;
    so.vsync = false;
    so.audio = false;
    if (!sdl.Init(so)) {
        std::fprintf(stderr, "vexlor: cannot render offscreen (no GL ES 3.0 context)\n");
        return 1;
    }
    Loop(sdl, engine, o, o.frames ? o.frames : 1, 1.0f / 60.0f);
    if (!sdl.CapturePng(o.screenshot)) {
        std::fprintf(stderr, "vexlor: could not write %s\n", o.screenshot.c_str());
        return 1;
    }
    std::printf("screenshot: %s\n", o.screenshot.c_str());
    return 0;
}

}  // namespace vx
