#include "sys/ThreadReaper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "support/Eventually.h"

namespace vx {
namespace {

using test::Eventually;

// A worker that cannot end until the test lets it: the stand-in for one stuck in a read.
struct Held {
    std::promise<void> latch;
    std::shared_future<void> open = latch.get_future().share();
    std::atomic<int> ended{0};

    std::thread Worker() {
        return std::thread([this] {
            open.wait();
            ++ended;
        });
    }
};

TEST(ThreadReaper, AHeldWorkerIsHandedOverAtOnceAndJoinedWhenItEnds) {
    Held held;
    ThreadReaper reaper;
    for (int i = 0; i < 3; ++i) reaper.Adopt(held.Worker());
    // Every hand-over came back while every worker was still held.
    EXPECT_EQ(reaper.adopted(), 3u);
    EXPECT_EQ(reaper.joined(), 0u);
    EXPECT_EQ(held.ended, 0);

    held.latch.set_value();
    EXPECT_TRUE(Eventually([&] { return reaper.joined() == 3; })) << reaper.joined();
    EXPECT_EQ(held.ended, 3);

    reaper.Adopt(std::thread());  // nothing to join
    EXPECT_EQ(reaper.adopted(), 3u);
}

TEST(ThreadReaper, ItsEndWaitsForEveryWorkerItHolds) {
    Held held;
    std::atomic<bool> gone{false};
    std::thread ending;
    {
        ThreadReaper reaper;
        reaper.Adopt(held.Worker());
        reaper.Adopt(held.Worker());
        // The latch opens only once the reaper's end has begun, so the end must wait for it.
        ending = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(gone);
            held.latch.set_value();
        });
    }
    gone = true;
    EXPECT_EQ(held.ended, 2) << "both workers ended before the reaper was gone";
    ending.join();
}

TEST(ThreadReaper, WithoutABackgroundThreadItJoinsAtOnce) {
    Held held;
    held.latch.set_value();
    ThreadReaper reaper(false);
    reaper.Adopt(held.Worker());
    EXPECT_EQ(held.ended, 1);
    EXPECT_EQ(reaper.joined(), 1u);
}

}  // namespace
}  // namespace vx
