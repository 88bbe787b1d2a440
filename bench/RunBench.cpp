// The full scene in play, driven by the autopilot: frame-step time (median and p99, in
// microseconds) and heap allocations per frame, measured when the score is 0, 1000 and 5000.
// Only engine.Step is timed; the autopilot's planning between frames is not.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/Autopilot.h"
#include "GameBenchSupport.h"
#include "core/Engine.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "scene/Scene0.h"
#include "support/AllocationCounter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Figures {
    double median, p99;
    double allocationsPerFrame;
};

Figures Measure(vx::Engine& engine, Autopilot& pilot, int frames) {
    std::vector<double> us;
    us.reserve(frames);
    size_t allocations = 0;
    for (int i = 0; i < frames && !GlobalData::isGameOver; ++i) {
        pilot.BeforeFrame(engine, kFrame);
        const auto t0 = std::chrono::steady_clock::now();
        {
            vx::test::AllocationCounter counter;
            engine.Step(kFrame);
            allocations += counter.count();
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                         .count());
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)],
            static_cast<double>(allocations) / static_cast<double>(us.size())};
}

}  // namespace

int main() {
    const auto folder = bench::StartGameServices("vexlor-bench-run");
    vx::Engine engine;
    Scene0::Install(engine);
    engine.LoadSceneNow(0);
    Autopilot pilot;

    std::printf("%-8s %12s %12s %16s\n", "score", "median_us", "p99_us", "allocs_per_frame");
    for (int target : {0, 1000, 5000}) {
        while (ScoreManager::score < target && !GlobalData::isGameOver) {
            pilot.BeforeFrame(engine, kFrame);
            engine.Step(kFrame);
        }
        if (target == 0)  // the run is under way: the holder is in place and sets are spawned
            for (int i = 0; i < 60; ++i) {
                pilot.BeforeFrame(engine, kFrame);
                engine.Step(kFrame);
            }
        if (GlobalData::isGameOver) {
            std::printf("the autopilot fell at score %d\n", ScoreManager::score);
            return 1;
        }
        const Figures f = Measure(engine, pilot, 3000);
        std::printf("%-8d %12.2f %12.2f %16.3f\n", ScoreManager::score, f.median, f.p99,
                    f.allocationsPerFrame);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
