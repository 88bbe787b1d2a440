// The game drawn at 720x1280 offscreen while the autopilot plays: frame time (step, draw and
// present, then glFinish, so the GPU's work is inside the figure) at p50 and p99, time from the
// process start to the first presented frame, and peak RSS.
#include "BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/Autopilot.h"
#include "GameBenchSupport.h"
#include "core/Engine.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "scene/Scene0.h"
#include "sdl/SdlBackend.h"

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    int frames = 1800;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[++i]);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    const auto folder = bench::StartGameServices("vexlor-bench-render");

    vx::SdlBackend sdl;
    vx::SdlOptions so;
    so.hidden = true;
    so.vsync = false;
    so.audio = false;
    if (!sdl.Init(so)) {
        std::fprintf(stderr, "no GL ES 3.0 context\n");
        return 1;
    }
    vx::Engine engine;
    Scene0::Install(engine);
    engine.LoadSceneNow(0);
    sdl.Attach(engine);
    constexpr float kFrame = 1.0f / 60.0f;
    engine.Step(kFrame);
    sdl.Present();
    sdl.renderer().Finish();
    const double firstFrame = bench::SecondsSinceProcessStart();

    Autopilot pilot;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames + 60 && !GlobalData::isGameOver; ++i) {
        pilot.BeforeFrame(engine, kFrame);
        const Clock::time_point t0 = Clock::now();
        sdl.PumpEvents(engine);
        engine.Step(kFrame);
        sdl.Present();
        sdl.renderer().Finish();
        if (i >= 60) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::printf("game render bench: %dx%d, %zu frames, score %d%s\n", vx::Screen::width,
                vx::Screen::height, ms.size(), ScoreManager::score,
                GlobalData::isGameOver ? " (the autopilot fell)" : "");
    std::printf("frame time p50 %.2f ms  p99 %.2f ms\n", bench::Percentile(ms, 0.5),
                bench::Percentile(ms, 0.99));
    std::printf("first presented frame %.0f ms after process start\n", firstFrame * 1000);
    std::printf("peak RSS %.1f MB\n", bench::PeakRssMegabytes());
    std::filesystem::remove_all(folder);
    return 0;
}
