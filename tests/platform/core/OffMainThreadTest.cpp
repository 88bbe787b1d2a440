#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "core/Engine.h"
#include "core/OffMainThread.h"

namespace {

// Steps `engine` until `done` holds; the cap only keeps a broken test from hanging.
int StepUntil(vx::Engine& engine, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frames = 0;
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        engine.Step(1.0f / 60);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

TEST(OffMainThread, TheWorkRunsElsewhereAndItsResultArrivesThroughAFrame) {
    vx::Engine engine;
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<bool> release{false};
    vx::OffMainThread<std::thread::id> work([&] {
        while (!release) std::this_thread::yield();
        return std::this_thread::get_id();
    });
    // The constructor returned while the work waits: it does not run on this thread.
    engine.Step(1.0f / 60);
    EXPECT_FALSE(work.done());
    release = true;
    StepUntil(engine, [&] { return work.done(); });
    ASSERT_TRUE(work.done());
    EXPECT_NE(work.result(), main);
}

TEST(OffMainThread, AnOwnerThatGoesFirstDropsTheResultAndNothingWaits) {
    std::atomic<bool> release{false};
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        vx::Engine engine;
        {
            vx::OffMainThread<int> work([&release, finished] {
                while (!release) std::this_thread::yield();
                *finished = true;
                return 7;
            });
        }  // dropped while the work runs: the main thread goes on
        engine.Step(1.0f / 60);
        release = true;
        while (!*finished) std::this_thread::yield();
        for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);  // a result for no one; no crash
    }
}

TEST(OffMainThread, WithoutAnEngineTheWorkRunsAtOnce) {
    vx::OffMainThread<int> work([] { return 42; });
    ASSERT_TRUE(work.done());
    EXPECT_EQ(work.result(), 42);
}

}  // namespace
