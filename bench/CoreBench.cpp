// The engine's frame step: every-frame steps of many components, and many sequences resumed each
// frame, with a crowd of sequences on long timed waits that must cost nothing while they sleep.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/Engine.h"

namespace {

class Spinner : public vx::ComponentOf<Spinner> {
  public:
    float angle = 0;
    void OnFrame() override { angle += 90.0f * vx::Time::deltaTime(); }
};

class Host : public vx::ComponentOf<Host> {};

vx::Sequence EveryFrame(int* counter) {
    for (;;) {
        ++*counter;
        co_await vx::NextFrame{};
    }
}

const vx::WaitSeconds kLong{1e9f};
vx::Sequence Sleeping() {
    for (;;) co_await kLong;
}

// state.range(0): components with every-frame steps; range(1): sequences resumed every frame.
void FrameStep(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int sequences = static_cast<int>(state.range(1));
    vx::Engine engine;
    int counter = 0;
    for (int i = 0; i < components; ++i)
        engine.Create("c" + std::to_string(i))->AddComponent<Spinner>();
    for (int i = 0; i < sequences; ++i) {
        Host* h = engine.Create("s" + std::to_string(i))->AddComponent<Host>();
        h->Start(EveryFrame(&counter));
        h->Start(Sleeping());
    }
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Step(1.0f / 60.0f);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double units = static_cast<double>(components > 0 ? components : sequences);
    const double ns = seconds * 1e9 / (static_cast<double>(state.iterations()) * units);
    state.counters[components > 0 ? "ns_per_component_step" : "ns_per_resumed_sequence"] = ns;
    benchmark::DoNotOptimize(counter);
}

BENCHMARK(FrameStep)->Args({1000, 0})->Args({10000, 0})->Args({0, 1000})->Args({0, 10000});

}  // namespace

BENCHMARK_MAIN();
