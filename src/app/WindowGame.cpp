#include "app/WindowGame.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "sdl/SdlBackend.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"
#if defined(__EMSCRIPTEN__)
#include "web/WebBackend.h"
#endif

namespace vx {

bool DisplayAvailable() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    return true;
#else
    return !RequestedVideoDriver().empty();
#endif
}

std::string RequestedVideoDriver() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v ? std::string(v) : std::string();
    };
    if (std::string driver = set("SDL_VIDEODRIVER"); !driver.empty()) return driver;
    if (!set("DISPLAY").empty()) return "x11";
    if (!set("WAYLAND_DISPLAY").empty()) return "wayland";
    return "";
}

namespace {

// SIGUSR1 asks a windowed game to log its frame counts (`kill -USR1 <pid>`): how a player or a
// test sees the pacing of the game they are looking at.
std::atomic<bool> g_countsAsked{false};

extern "C" void AskForCounts(int) {
    g_countsAsked = true;
}

std::string Counts(const FrameLoop::Stats& st, double seconds) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", seconds);
    return std::to_string(st.stepped) + " frames stepped, " + std::to_string(st.presented) +
           " presented, " + std::to_string(st.idleFrames) + " at the idle rate, " +
           std::to_string(st.sleeps) + " sleeps, " + std::to_string(st.waits) + " waits, at " + at +
           " s";
}

}  // namespace

int AntialiasingSamples() {
    const std::string value = BuildSettings::Get("antialiasing");
    if (value == "auto") return SdlOptions::kAutoSamples;
    for (const int samples : {0, 2, 4})
        if (value == std::to_string(samples)) return samples;
    Log("antialiasing: '" + value + "' is not auto, 0, 2 or 4, so it is off");
    return 0;
}

#if defined(__EMSCRIPTEN__)
// The page's canvas is the window and the browser runs the frames. What the game uses lives on
// the heap for as long as the page: the browser takes over from here and main never goes on.
int RunWindow(Engine& engine, const Options& o) {
    auto* sdl = new SdlBackend;
    SdlOptions so;
    PageSize(so.width, so.height);
    if (so.width <= 0 || so.height <= 0) so.width = 390, so.height = 844;
    so.samples = AntialiasingSamples();
    if (!sdl->Init(so)) {
        std::fprintf(stderr, "vexlor: no WebGL 2 in this browser: %s\n", sdl->error().c_str());
        return 1;
    }
    sdl->Attach(engine);
    auto* session = new GameSession(o);
    RunEachAnimationFrame(engine, *sdl, session->LoopFor({}),
                          [session, &engine] { session->Finish(engine); });
}
#else
int RunWindow(Engine& engine, const Options& o) {
    SdlBackend sdl;
    SdlOptions so;
#if !defined(__ANDROID__)
    so.videoDriver = RequestedVideoDriver();
#endif
    so.samples = AntialiasingSamples();
    so.width = o.windowWidth;
    so.height = o.windowHeight;
    so.cacheFolder = "cache";
    if (!sdl.Init(so)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "vexlor: cannot open the display%s%s%s (%s driver): %s\n",
                     display ? " '" : "", display ? display : "", display ? "'" : "",
                     so.videoDriver.empty() ? "default" : so.videoDriver.c_str(),
                     sdl.error().c_str());
        return 1;
    }
    sdl.Attach(engine);
    GameSession session(o);
    const double start = sdl.Now();
    LoopOptions options = session.LoopFor({});
    // Heard on every turn, so a hidden window answers too.
    options.afterTurn = [&](const FrameLoop& l) {
        if (g_countsAsked.exchange(false)) Log("loop: " + Counts(l.stats(), sdl.Now() - start));
    };
    FrameLoop loop(engine, sdl, std::move(options));
    std::signal(SIGUSR1, AskForCounts);
    loop.Run();
    // The player is done: the window goes at once, and what may take its time (the sound
    // device, then in main the scene with its workers and transfers, and the settings store)
    // follows with nothing left on screen.
    sdl.CloseWindow();
    std::signal(SIGUSR1, SIG_DFL);
    session.Finish(engine);
    Log("loop: " + Counts(loop.stats(), sdl.Now() - start));
    return engine.exitCode();
}
#endif

int RunScreenshot(Engine& engine, const Options& o) {
    // Offscreen unless the caller chose a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlBackend sdl;
    SdlOptions so;
    so.videoDriver = RequestedVideoDriver();
    so.hidden = true;
    so.vsync = false;
    so.audio = false;
    so.samples = AntialiasingSamples();
    so.width = o.windowWidth;
    so.height = o.windowHeight;
    so.cacheFolder = "cache";
    if (!sdl.Init(so)) {
        std::fprintf(stderr, "vexlor: cannot render offscreen (no GL ES 3.0 context)\n");
        return 1;
    }
    sdl.Attach(engine);
    Options shot = o;
    if (!shot.frames) shot.frames = 1;
    GameSession session(shot);
    LoopOptions base;
    base.fixedStep = 1.0f / 60.0f;
    base.pace = false;
    base.idle = false;
    FrameLoop loop(engine, sdl, session.LoopFor(base));
    loop.Run();
    if (!sdl.CapturePng(o.screenshot)) {
        std::fprintf(stderr, "vexlor: could not write %s\n", o.screenshot.c_str());
        return 1;
    }
    std::printf("screenshot: %s\n", o.screenshot.c_str());
    return 0;
}

}  // namespace vx
