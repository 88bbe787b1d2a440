// The full scene in play, driven by the autopilot: frame-step time (median and p99, in
// microseconds) and heap allocations per frame, measured when the score is 0, 1000 and 5000.
// Frames go through the game's frame loop (headless, fixed step); only the frame itself is timed
// and counted, from after the autopilot's planning to the end of the frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "GameBenchSupport.h"
#include "app/Autopilot.h"
#include "app/DesktopServices.h"
#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "headless/HeadlessBackend.h"
#include "scene/Scene0.h"
#include "support/AllocationCounter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Figures {
    double median, p99;
    double allocationsPerFrame;
};

// The loop with the autopilot before every frame, and, while `timing`, each frame timed and its
// allocations counted.
struct Driver {
    vx::Engine& engine;
    Autopilot pilot;
    vx::HeadlessBackend backend;
    vx::FrameLoop loop;
    bool timing = false;
    std::vector<double> us;
    size_t allocations = 0;
    std::optional<vx::test::AllocationCounter> counter;
    std::chrono::steady_clock::time_point t0;

    explicit Driver(vx::Engine& e) : engine(e), loop(e, backend, Options()) {}

    vx::LoopOptions Options() {
        vx::LoopOptions o;
        o.fixedStep = kFrame;
        o.pace = false;
        o.beforeFrame = [this](vx::Engine& e, float dt) {
            pilot.BeforeFrame(e, dt);
            if (!timing) return;
            t0 = std::chrono::steady_clock::now();
            counter.emplace();
        };
        o.afterFrame = [this](vx::Engine&) {
            if (!timing) return true;
            allocations += counter->count();
            counter.reset();
            us.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count());
            return true;
        };
        return o;
    }
};

Figures Measure(Driver& d, int frames) {
    d.us.clear();
    d.us.reserve(frames);
    d.allocations = 0;
    d.timing = true;
    for (int i = 0; i < frames && !GlobalData::isGameOver; ++i) d.loop.Turn();
    d.timing = false;
    std::vector<double>& us = d.us;
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)],
            static_cast<double>(d.allocations) / static_cast<double>(us.size())};
}

}  // namespace

int main() {
    const auto folder = bench::StartGameServices("vexlor-bench-run");
    vx::DesktopServices services;
    vx::Engine engine;
    services.Install(engine);
    Scene0::Install(engine);
    engine.LoadSceneNow(0);
    Driver driver(engine);

    std::printf("%-8s %12s %12s %16s\n", "score", "median_us", "p99_us", "allocs_per_frame");
    for (int target : {0, 1000, 5000}) {
        while (ScoreManager::score < target && !GlobalData::isGameOver) driver.loop.Turn();
        if (target == 0)  // the run is under way: the holder is in place and sets are spawned
            for (int i = 0; i < 60; ++i) driver.loop.Turn();
        if (GlobalData::isGameOver) {
            std::printf("the autopilot fell at score %d\n", static_cast<int>(ScoreManager::score));
            return 1;
        }
        const Figures f = Measure(driver, 3000);
        std::printf("%-8d %12.2f %12.2f %16.3f\n", static_cast<int>(ScoreManager::score), f.median,
                    f.p99, f.allocationsPerFrame);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
