// The game drawn at 720x1280 through its own frame loop, in one of its screens:
//   --scene play       the autopilot runs (default)
//   --scene home       the home menu, untouched
//   --scene gameover   the game-over screen after a fall
//   --scene coins      the coins screen opened from the home menu
//   --scene reload     Replay and Home, each several times, pressed as a player does (an
//                      interstitial closed first): the reload frame, the longest frame from the
//                      fall to it, and the longest of the 120 after it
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
#include "app/DesktopServices.h"
#include "app/WindowGame.h"
#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "scene/Scene0.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "sdk/DesktopAdNetwork.h"
#include "sdl/SdlBackend.h"
#include "support/AllocationCounter.h"

using Clock = std::chrono::steady_clock;

namespace {

// The reload scene: how many reloads, within how many frames, and how many frames after each
// are looked at (two seconds: the next run's start or the home menu's arrival).
constexpr size_t kReloads = 10;
constexpr size_t kReloadFrameCap = 19000;
constexpr size_t kAfterReload = 120;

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
    vx::DesktopServices services;
    vx::Engine engine;
    services.Install(engine);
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
        // Replay after every fall, then Home after every other one: the autopilot presses them
        // as a player does, closing the interstitial first when it comes up.
        std::vector<double> all;
        all.reserve(kReloadFrameCap + kAfterReload);
        struct Reload {
            size_t fall;   // the first frame of the game over
            size_t frame;  // the frame that loaded the scene
            bool home;
        };
        std::vector<Reload> reloads;
        int loads = engine.sceneLoadCount();
        bool wasOver = false, adWasUp = false;
        size_t fall = 0;
        int ads = 0;
        while (reloads.size() < kReloads && all.size() < kReloadFrameCap) {
            all.push_back(run.Frame());
            const bool adUp = engine.FindByName(vx::DesktopAdNetwork::kCloseButton) != nullptr;
            ads += adUp && !adWasUp;
            adWasUp = adUp;
            if (GlobalData::isGameOver && !wasOver) fall = all.size() - 1;
            wasOver = GlobalData::isGameOver;
            if (engine.sceneLoadCount() != loads) {
                loads = engine.sceneLoadCount();
                const bool home = reloads.size() % 2 == 1;
                reloads.push_back({fall, all.size() - 1, home});
                pilot.SetHome(reloads.size() % 2 == 1);  // after a replayed run, home
            }
        }
        for (size_t i = 0; i < kAfterReload; ++i) all.push_back(run.Frame());  // the last one's
        if (reloads.size() < kReloads) {
            std::fprintf(stderr,
                         "reload: only %zu of %zu reloads in %zu frames (game over %s, an ad "
                         "%s)\n",
                         reloads.size(), kReloads, all.size(),
                         GlobalData::isGameOver ? "yes" : "no",
                         engine.FindByName(vx::DesktopAdNetwork::kCloseButton) ? "up" : "not up");
        }
        for (const char* kind : {"replay", "home"}) {
            std::vector<double> reload, before, after;
            for (const Reload& r : reloads) {
                if (r.home != !std::strcmp(kind, "home")) continue;
                reload.push_back(all[r.frame]);
                double longestBefore = 0, longestAfter = 0;
                for (size_t k = r.fall; k < r.frame; ++k)
                    longestBefore = std::max(longestBefore, all[k]);
                for (size_t k = r.frame + 1; k <= r.frame + kAfterReload && k < all.size(); ++k)
                    longestAfter = std::max(longestAfter, all[k]);
                before.push_back(longestBefore);
                after.push_back(longestAfter);
            }
            if (reload.empty()) {
                std::printf("%s reloads: 0\n", kind);
                continue;
            }
            std::printf(
                "%s reloads: %zu, reload frame p50 %.2f ms  max %.2f ms; longest frame from the "
                "fall to the reload (the fall, the game-over screen, the press) max %.2f ms; "
                "within %zu after it max %.2f ms\n",
                kind, reload.size(), bench::Percentile(reload, 0.5), bench::Percentile(reload, 1.0),
                bench::Percentile(before, 1.0), kAfterReload, bench::Percentile(after, 1.0));
        }
        std::printf("interstitials on the way, each closed by its button: %d\n", ads);
        if (reloads.size() < kReloads) return 1;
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
