#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DesktopServices.h"
#include "app/Game.h"
#include "app/WindowGame.h"
#include "core/Engine.h"
#include "scene/Scene0.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vx::ParseResult parsed = vx::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vexlor: %s\n%s", parsed.error.c_str(), vx::UsageText().c_str());
        return 2;
    }
    const vx::Options& o = parsed.options;
    if (o.help) {
        std::fputs(vx::UsageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("vexlor %s\n", VEXLOR_VERSION);
        return 0;
    }
    if (!vx::StartServices(o)) return 1;
    // Ends after the engine below: the window and the scene go before the settings are closed.
    const vx::ServicesStop stop;
    if (const std::string conflict = vx::OptionsConflict(o); !conflict.empty()) {
        std::fprintf(stderr, "vexlor: %s\n", conflict.c_str());
        return 2;
    }
    // Made before the engine and gone after it; the settings store is closed last of all.
    vx::DesktopServices services;
    vx::Engine engine;
    services.Install(engine);
    // A phone's notch and corners, simulated on the desktop.
    engine.context().SetScreenInsets(o.safeArea);
    Scene0::Install(engine);
    engine.LoadSceneNow(0);
    if (!o.screenshot.empty()) return vx::RunScreenshot(engine, o);
    if (!o.headless) {
        if (vx::DisplayAvailable()) return vx::RunWindow(engine, o);
        // No display is named at all: say so and play headless rather than show nothing.
        std::fprintf(stderr,
                     "vexlor: no display is named (DISPLAY, WAYLAND_DISPLAY or "
                     "SDL_VIDEODRIVER), so the autopilot plays a minute headless instead\n");
        vx::Options fallback = o;
        fallback.headless = fallback.autoplay = true;
        if (!fallback.frames) fallback.frames = 3600;
        const int code = vx::RunHeadless(engine, fallback);
        std::fprintf(stderr,
                     "vexlor: that was the autopilot playing without a window (the run line "
                     "above); for a window, start the game where a display is named, e.g. "
                     "DISPLAY=:0 scripts/play, or under Xvfb: xvfb-run scripts/play\n");
        return code;
    }
    if (!o.frames && !o.autoplay)
        std::fprintf(stderr,
                     "vexlor: playing headless with no one at the controls until stopped "
                     "(Ctrl-C); --frames N or --autoplay give it an end\n");
    return vx::RunHeadless(engine, o);
}
