// The game drawn at 720x1280 through its own frame loop, in one of its screens:
//   --scene play       the autopilot runs (default)
//   --scene home       the home menu, untouched
//   --scene gameover   the game-over screen after a fall
//   --scene coins      the coins screen opened from the home menu
//   --scene reload     Replay and Home, each several times: the reload frame and the longest
//                      frame among the 30 either side of it
// Frame time is one turn of the loop (events, step, draw, present) and then glFinish, so the
// GPU's work is inside the figure; p50 and p99. Also the time from process start to the first
// presented frame and peak RSS. Offscreen by default (SDL_VIDEODRIVER=offscreen, where the swap
// costs nothing); --window opens a real window on $DISPLAY (run it under xvfb-run), where it
// does. The sound device is opened as the game opens it (--audio), or not at all.
#include "BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "GameBenchSupport.h"
#include "app/Autopilot.h"
#include "app/WindowGame.h"
#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "scene/Scene0.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "sdl/SdlBackend.h"
#include "support/AllocationCounter.h"

using Clock = std::chrono::steady_clock;

namespace {

struct Run {
    vx::Engine& engine;
    vx::SdlBackend& sdl;
    vx::FrameLoop& loop;
    size_t allocations = 0;  // heap allocations inside the frames measured so far

    // One turn of the loop, finished on the GPU; its milliseconds.
    double Frame() {
        const Clock::time_point t0 = Clock::now();
        {
            vx::test::AllocationCounter counter;
            loop.Turn();
            allocations += counter.count();
        }
        sdl.renderer().Finish();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    bool Until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

void PrintTimes(const char* what, const std::vector<double>& ms) {
    if (ms.empty()) {
        std::printf("%s: no frames\n", what);
        return;
    }
    std::printf("%s: %zu frames, frame time p50 %.2f ms  p99 %.2f ms\n", what, ms.size(),
                bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1800;
    std::string scene = "play";
    bool window = false, audio = false;
    int samples = -1;  // the game's own setting unless given
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc)
            scene = argv[++i];
        else if (!std::strcmp(argv[i], "--window"))
            window = true;
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            samples = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--audio"))
            audio = true;
    }
    if (!window) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    const auto folder = bench::StartGameServices("vexlor-bench-render-" + scene);

    vx::SdlBackend sdl;
    vx::SdlOptions so;
    so.hidden = !window;
    so.vsync = false;
    so.audio = audio;
    so.samples = samples >= 0 ? samples : vx::AntialiasingSamples();
    if (!sdl.Init(so)) {
        std::fprintf(stderr, "no GL ES 3.0 context%s\n", window ? " (is DISPLAY set?)" : "");
        return 1;
    }
    vx::Engine engine;
    Scene0::Install(engine);
    engine.LoadSceneNow(0);
    sdl.Attach(engine);

    Autopilot pilot(scene == "gameover" ? std::optional<int>(0)
                    : scene == "reload" ? std::optional<int>(3)
                                        : std::nullopt);
    pilot.SetReplay(scene == "reload");
    const bool autopilot = scene == "play" || scene == "gameover" || scene == "reload";
    vx::LoopOptions options;
    options.fixedStep = 1.0f / 60.0f;
    options.pace = false;
    options.idle = false;
    if (autopilot) options.beforeFrame = [&](vx::Engine& e, float dt) { pilot.BeforeFrame(e, dt); };
    vx::FrameLoop loop(engine, sdl, options);
    Run run{engine, sdl, loop};

    run.Frame();
    const double firstFrame = bench::SecondsSinceProcessStart();

    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    if (scene == "reload") {
        // Replay after every fall (the autopilot), then Home after every other one.
        std::vector<double> all;
        all.reserve(20000);
        struct Reload {
            size_t frame;
            bool home;
        };
        std::vector<Reload> reloads;
        int loads = engine.sceneLoadCount();
        bool homeNext = false;  // after a replayed run, the next fall goes home
        bool homeAsked = false;
        while (reloads.size() < 10 && all.size() < 19000) {
            if (homeNext && GlobalData::isGameOver && UIGameOver::Instance && !homeAsked) {
                pilot.SetReplay(false);
                UIGameOver::Instance->Home();
                homeAsked = true;
            }
            all.push_back(run.Frame());
            if (engine.sceneLoadCount() != loads) {
                loads = engine.sceneLoadCount();
                reloads.push_back({all.size() - 1, homeAsked});
                homeNext = !homeAsked;
                homeAsked = false;
                pilot.SetReplay(true);
            }
        }
        for (const char* kind : {"replay", "home"}) {
            std::vector<double> reload, around;
            for (const Reload& r : reloads) {
                if (r.home != !std::strcmp(kind, "home")) continue;
                reload.push_back(all[r.frame]);
                double longest = 0;
                for (size_t k = r.frame >= 30 ? r.frame - 30 : 0;
                     k <= r.frame + 30 && k < all.size(); ++k)
                    if (k != r.frame) longest = std::max(longest, all[k]);
                around.push_back(longest);
            }
            if (reload.empty()) continue;
            std::printf(
                "%s reloads: %zu, reload frame p50 %.2f ms  max %.2f ms; longest frame "
                "within 30 either side: max %.2f ms\n",
                kind, reload.size(), bench::Percentile(reload, 0.5), bench::Percentile(reload, 1.0),
                bench::Percentile(around, 1.0));
        }
    } else {
        bool ready = true;
        if (scene == "gameover")
            ready = run.Until([] { return static_cast<bool>(UIGameOver::Instance); }, 3000);
        else if (scene == "coins") {
            ready = run.Until([] { return static_cast<bool>(UIHome::Instance); }, 600);
            run.Frames(60);
            if (ready) UIHome::Instance->Purchase();
        }
        if (!ready) {
            std::fprintf(stderr, "the %s screen did not come\n", scene.c_str());
            return 1;
        }
        run.Frames(90);  // the screen's own animations and first uploads
        run.allocations = 0;
        for (int i = 0; i < frames && !(scene == "play" && GlobalData::isGameOver); ++i)
            ms.push_back(run.Frame());
        PrintTimes(scene.c_str(), ms);
        std::printf("%s: %.3f heap allocations per frame (draw list included)\n", scene.c_str(),
                    ms.empty() ? 0.0 : static_cast<double>(run.allocations) / ms.size());
    }
    std::printf("game render bench (%s): %dx%d, score %d, %llu presented, %llu unchanged\n",
                window ? "window" : "offscreen", vx::Screen::width(), vx::Screen::height(),
                static_cast<int>(ScoreManager::score),
                static_cast<unsigned long long>(loop.stats().presented),
                static_cast<unsigned long long>(loop.stats().skippedPresents));
    std::printf("antialiasing: %d samples a pixel\n", sdl.renderer().samples());
    std::printf("first presented frame %.0f ms after process start\n", firstFrame * 1000);
    std::printf("peak RSS %.1f MB\n", bench::PeakRssMegabytes());
    std::filesystem::remove_all(folder);
    return 0;
}
