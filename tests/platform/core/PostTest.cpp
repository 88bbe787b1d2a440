/*
 * Checks that tasks handed to Engine::Post wait for a later Step and run there in posting order,
 * even when another thread posted them.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/Engine.h"

namespace {

TEST(Post, TasksFromAnyThreadRunOnTheMainLoopInTheOrderPosted) {
    vx::Engine engine;
    std::vector<int> ran;
    const std::thread::id main = std::this_thread::get_id();
    bool onMain = true;
    std::thread sdk([&] {
        for (int i = 0; i < 3; ++i)
            engine.Post([&, i] {
                onMain = onMain && std::this_thread::get_id() == main;
                ran.push_back(i);
            });
    });
    // Joining first puts all three posts in the queue before the checks.
    sdk.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs until the next frame";
    engine.Step(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onMain);
}

TEST(Post, ATaskPostedByATaskRunsInTheNextFrame) {
    vx::Engine engine;
    int frames = 0, second = -1;
    // The outer task runs in the first Step, the inner one in the second, when frames is already
    // 1.
    engine.Post([&] { engine.Post([&] { second = frames; }); });
    for (; frames < 3; ++frames) engine.Step(1.0f / 60);
    EXPECT_EQ(second, 1);
}

}  // namespace
