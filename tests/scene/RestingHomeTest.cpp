// The home menu left untouched, in a real window under Xvfb on the real clock: its endless
// motions keep it presenting, but once it rests each frame is stepped at the resting rate and
// draws and copies to the window only the small rectangle that moved, never the whole picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "GameWindow.h"
#include "screens/UIHome.h"

namespace {

class RestingHome : public vx::test::GameWindow {
  protected:
    // The game's own loop, resting sooner than the game's ten seconds.
    void RestSooner() {
        vx::LoopOptions options;
        options.restAfter = 0.5;
        loop.reset();  // the old loop lets go of the engine's wake before the new one takes it
        loop = std::make_unique<vx::FrameLoop>(*engine, sdl, options);
    }
};

TEST_F(RestingHome, EachRestingFrameDrawsAndCopiesOnlyWhatMoved) {
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIHome::Instance); }, 5));
    RunFor(1);  // the menu's arrival
    RestSooner();
    uint64_t resting = 0, inARow = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            inARow = loop->stats().restFrames > resting ? inARow + 1 : 0;
            resting = loop->stats().restFrames;
            return inARow >= 5;
        },
        8))
        << "the untouched home menu never came to rest";

    // The pulse ring's square is the largest thing that moves: well under an eighth of the
    // screen. A view that wobbles, or a copy of the whole canvas, reaches all of it.
    const int64_t screen = static_cast<int64_t>(vx::Screen::width()) * vx::Screen::height();
    const int64_t bound = screen / 8;
    constexpr int kTurns = 40;
    const vx::FrameLoop::Stats before = loop->stats();
    int presents = 0, whole = 0;
    int64_t mostDrawn = 0, mostCopied = 0;
    for (int i = 0; i < kTurns; ++i) {
        const uint64_t presented = loop->stats().presented;
        const int64_t copied = sdl.renderer().copiedToWindow();
        loop->Turn();
        if (loop->stats().presented == presented) continue;
        ++presents;
        whole += sdl.renderer().stats().wholeFrame;
        mostDrawn = std::max(mostDrawn, sdl.renderer().stats().damagedPixels);
        mostCopied = std::max(mostCopied, sdl.renderer().copiedToWindow() - copied);
    }
    const vx::FrameLoop::Stats& after = loop->stats();
    EXPECT_EQ(after.restFrames - before.restFrames, static_cast<uint64_t>(kTurns));
    EXPECT_EQ(after.idleFrames, before.idleFrames) << "the ring keeps moving";
    EXPECT_GE(presents, kTurns / 2) << "the ring's motion reaches the screen";
    EXPECT_EQ(whole, 0) << "no resting frame is drawn whole";
    EXPECT_GT(mostDrawn, 0);
    EXPECT_LE(mostDrawn, bound);
    if (sdl.renderer().backBuffer().copiesToWindow()) {
        EXPECT_LE(mostCopied, bound);
    }
}

}  // namespace
