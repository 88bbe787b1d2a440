// The one frame loop over a scripted backend whose clock is the test's: pacing with and without
// vsync, hiding, idling on a still picture, posts from other threads and the fixed step of
// headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "headless/HeadlessBackend.h"

namespace vx {
namespace {

// A platform with a pretend clock: frames cost what the test says, a swap may wait for a
// pretend vsync, the window hides and returns at set times, and waits end early at set events.
// Another thread may post at set times during a wait; the wait ends there only if the post woke
// it, as SDL's wait ends for a pushed event.
class ScriptedBackend : public LoopBackend {
  public:
    double frameCost = 0.002;  // seconds a step takes
    double stallUntil = 0;     // before this time a step takes a tenth of a second
    double vsyncRate = 0;      // > 0: the swap waits for the next vblank of this rate
    double hideAt = -1, showAt = -1;
    std::vector<double> tapsAt;   // pointer presses that arrive at these times
    std::vector<double> movesAt;  // pointer moves that arrive at these times
    std::vector<double> postsAt;  // another thread runs `poster` at these times, mid-wait
    std::function<void()> poster;
    bool unchanged = false;

    double clock = 0;
    int sleeps = 0, waits = 0, nowCalls = 0;
    std::atomic<int> wakes{0};
    std::vector<double> presents;
    std::vector<double> hiddenPresents;

    void PumpEvents(Engine& engine) override {
        const bool shouldHide = hideAt >= 0 && clock >= hideAt && (showAt < 0 || clock < showAt);
        if (shouldHide != hidden_) {
            hidden_ = shouldHide;
            engine.input().Push(
                {hidden_ ? InputEvent::Kind::AppPause : InputEvent::Kind::AppResume});
        }
        while (nextTap_ < tapsAt.size() && tapsAt[nextTap_] <= clock) {
            engine.input().Push({InputEvent::Kind::PointerDown, {1, 1}});
            engine.input().Push({InputEvent::Kind::PointerUp, {1, 1}});
            ++nextTap_;
        }
        while (nextMove_ < movesAt.size() && movesAt[nextMove_] <= clock) {
            engine.input().Push({InputEvent::Kind::PointerMove, {2, 2}});
            ++nextMove_;
        }
    }
    void Present() override {
        (hidden_ ? hiddenPresents : presents).push_back(clock);
        if (vsyncRate > 0) clock = (std::floor(clock * vsyncRate + 1e-9) + 1) / vsyncRate;
    }
    double Now() override {
        ++nowCalls;
        return clock;
    }
    void Sleep(double seconds) override {
        ++sleeps;
        clock += seconds;
    }
    void WaitForEvents(double seconds) override {
        ++waits;
        if (woken_.exchange(false)) return;  // woken before the wait began: it ends at once
        double until = clock + seconds;
        for (double t : {hideAt, showAt})
            if (t > clock && t < until) until = t;
        for (const std::vector<double>* times : {&tapsAt, &movesAt})
            for (double t : *times)
                if (t > clock && t < until) until = t;
        while (nextPost_ < postsAt.size() && postsAt[nextPost_] < until) {
            clock = std::max(clock, postsAt[nextPost_++]);
            std::thread(poster).join();
            if (woken_.exchange(false)) return;
        }
        clock = until;
    }
    void Wake() override {
        ++wakes;
        woken_ = true;
    }
    bool hidden() const override { return hidden_; }
    bool frameUnchanged() const override { return unchanged; }

    size_t PresentsBetween(double a, double b) const {
        size_t n = 0;
        for (double t : presents) n += t >= a && t < b;
        return n;
    }
    // Starts the pretend clock again from 0 with nothing presented or counted; the script stays.
    void Restart() {
        clock = 0;
        sleeps = waits = nowCalls = 0;
        wakes = 0;
        presents.clear();
        hiddenPresents.clear();
        hidden_ = false;
        nextTap_ = nextMove_ = nextPost_ = 0;
        woken_ = false;
    }

  private:
    bool hidden_ = false;
    size_t nextTap_ = 0;
    size_t nextMove_ = 0;
    size_t nextPost_ = 0;
    std::atomic<bool> woken_{false};
};

// Counts the frames drawn.
class CountingRenderer : public FrameRenderer {
  public:
    void Render() override { ++renders; }
    int renders = 0;
};

// Notes when the game hears of pauses and taps, on the backend's clock.
class Listener : public ComponentOf<Listener> {
  public:
    ScriptedBackend* backend = nullptr;
    std::vector<std::pair<bool, double>> pauses;
    std::vector<double> taps;
    void OnFrame() override {
        if (Input::PointerPressed()) taps.push_back(backend->clock);
    }
    void OnAppPause(bool paused) override { pauses.push_back({paused, backend->clock}); }
};

class Loop : public ::testing::Test {
  protected:
    void SetUp() override {
        listener = engine.Create("listener")->AddComponent<Listener>();
        listener->backend = &backend;
        engine.SetRenderer(&renderer);
    }
    // Runs the loop until the backend's clock reaches `seconds`.
    FrameLoop::Stats RunUntil(double seconds, LoopOptions options = {}) {
        options.beforeFrame = [this](Engine&, float) {
            backend.clock += backend.clock < backend.stallUntil ? 0.1 : backend.frameCost;
        };
        options.afterFrame = [this, seconds](Engine&) { return backend.clock < seconds; };
        FrameLoop loop(engine, backend, options);
        while (backend.clock < seconds && loop.Turn()) {
        }
        return loop.stats();
    }

    Engine engine;
    ScriptedBackend backend;
    CountingRenderer renderer;
    Listener* listener = nullptr;
};

struct PacingCase {
    const char* name;
    double frameCost;
    double vsyncRate;
    double stallUntil;
    size_t minFrames, maxFrames;  // presented in 3 s at a target of 60
};

class Pacing : public Loop, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(Pacing, ThreeSecondsPresentTheTargetRateBySleepingNotSpinning) {
    const PacingCase& c = GetParam();
    backend.frameCost = c.frameCost;
    backend.vsyncRate = c.vsyncRate;
    backend.stallUntil = c.stallUntil;
    const FrameLoop::Stats s = RunUntil(4.0);
    const size_t n = backend.PresentsBetween(1.0, 4.0);
    EXPECT_GE(n, c.minFrames);
    EXPECT_LE(n, c.maxFrames);
    EXPECT_LE(backend.nowCalls, static_cast<int>(s.stepped) * 3) << "the loop polls the clock";
    if (c.frameCost < 1.0 / 60 && c.vsyncRate != 60) {
        EXPECT_GE(backend.sleeps, 170);
    }
    EXPECT_EQ(s.sleeps, static_cast<uint64_t>(backend.sleeps)) << "the loop counts its sleeps";
    EXPECT_EQ(s.waits, 0u) << "a moving picture never waits at the idle rate";
}

void PrintTo(const PacingCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pacing,
    ::testing::Values(PacingCase{"NoVsync", 0.002, 0, 0, 179, 181},
                      PacingCase{"NoVsyncHeavyFrames", 0.012, 0, 0, 179, 181},
                      PacingCase{"VsyncAt240Hz", 0.002, 240, 0, 179, 181},
                      PacingCase{"VsyncAt60Hz", 0.004, 60, 0, 179, 181},
                      // Frames longer than the period: as fast as they come.
                      PacingCase{"SlowFrames", 0.025, 0, 0, 119, 121},
                      // After a stall the beat starts anew: no burst of frames to catch up.
                      PacingCase{"AStallThenLightFrames", 0.002, 0, 1.0, 170, 181}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loop, HiddenItDrawsNothingAndThePauseArrivesAtOnceTheResumeOnReturn) {
    backend.hideAt = 1.0;
    backend.showAt = 3.0;
    const FrameLoop::Stats s = RunUntil(4.0);
    EXPECT_TRUE(backend.hiddenPresents.empty());
    EXPECT_EQ(renderer.renders, static_cast<int>(backend.presents.size()))
        << "nothing is drawn while hidden";
    EXPECT_EQ(backend.PresentsBetween(1.0, 3.0), 0u);
    EXPECT_GE(backend.PresentsBetween(3.0, 4.0), 59u) << "drawing resumes at the full rate";
    ASSERT_EQ(listener->pauses.size(), 2u);
    EXPECT_TRUE(listener->pauses[0].first);
    EXPECT_LT(listener->pauses[0].second, 1.0 + 1.0 / 60) << "the pause came while hidden";
    EXPECT_FALSE(listener->pauses[1].first);
    EXPECT_GE(listener->pauses[1].second, 3.0);
    EXPECT_LT(listener->pauses[1].second, 3.0 + 1.0 / 30);
    EXPECT_EQ(s.hiddenSteps, 1u) << "one undrawn frame delivered the pause, then only waits";
    // Two seconds hidden are a handful of waits for events, each counted by the loop.
    EXPECT_EQ(s.waits + s.beatWaits, static_cast<uint64_t>(backend.waits));
    EXPECT_GE(s.waits, 4u);
    EXPECT_LE(s.waits, 6u);
    EXPECT_LT(engine.time().unscaledDeltaTime, 0.05f) << "the time away is no frame time";
}

// Notes each scene message it gets, with the backend's clock.
class MessageSink : public ComponentOf<MessageSink> {
  public:
    ScriptedBackend* backend = nullptr;
    std::vector<std::string>* ran = nullptr;
    std::vector<double>* ranAt = nullptr;
    bool OnMessage(std::string_view method, std::string_view argument) override {
        if (method != "OnAnswer") return false;
        ran->push_back(std::string(argument));
        ranAt->push_back(backend->clock);
        return true;
    }
};

// What an SDK's worker posts or sends while the window is hidden runs on the main loop when
// posted: the post ends the wait, and the tasks and scene messages run in the order sent, with no
// frame stepped and nothing drawn.
TEST_F(Loop, HiddenPostsAndSceneMessagesFromAnotherThreadWakeTheWaitAndRunWithNoFrame) {
    backend.hideAt = 1.0;
    backend.showAt = 3.0;
    backend.postsAt = {1.7, 2.05};
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::string> ran;
    std::vector<double> ranAt;
    bool onMain = true;
    auto* sink = engine.Create("Sdk")->AddComponent<MessageSink>();
    sink->backend = &backend;
    sink->ran = &ran;
    sink->ranAt = &ranAt;
    int batches = 0;
    backend.poster = [&] {
        // Three in one go: the first wakes the loop (a message the first time, a task the
        // second), the others are delivered with it.
        auto task = [&] {
            onMain = onMain && std::this_thread::get_id() == main;
            ran.push_back("task");
            ranAt.push_back(backend.clock);
        };
        const bool messageFirst = batches++ == 0;
        for (int i = 0; i < 3; ++i) {
            if ((i % 2 == 0) == messageFirst)
                engine.SendSceneMessage("Sdk", "OnAnswer", "message");
            else
                engine.Post(task);
        }
    };
    const FrameLoop::Stats s = RunUntil(4.0);
    EXPECT_EQ(ran,
              (std::vector<std::string>{"message", "task", "message", "task", "message", "task"}));
    ASSERT_EQ(ranAt.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(ranAt[i], i < 3 ? 1.7 : 2.05) << "run when posted, not at a later wake";
    EXPECT_TRUE(onMain);
    EXPECT_EQ(backend.wakes, 2) << "one wake for each batch of posts";
    EXPECT_EQ(s.hiddenSteps, 1u) << "only the pause took a frame";
    EXPECT_EQ(backend.PresentsBetween(1.0, 3.0), 0u);
    EXPECT_TRUE(backend.hiddenPresents.empty());
    EXPECT_EQ(renderer.renders, static_cast<int>(backend.presents.size()));
    EXPECT_GE(s.hiddenDeliveries, 2u);
}

// A task that ends the game while hidden ends the loop at once, as a quit event does.
TEST_F(Loop, HiddenAPostedQuitEndsTheLoop) {
    backend.hideAt = 1.0;
    backend.postsAt = {1.2};
    backend.poster = [&] { engine.Post([&] { engine.RequestQuit(3); }); };
    RunUntil(100.0);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_DOUBLE_EQ(backend.clock, 1.2) << "no wait after the quit";
}

// A press that arrives while the loop sleeps to the beat is read by a frame that starts at once,
// and the beat goes on from that frame; a pointer that only moves never cuts the sleep short.
TEST_F(Loop, APressDuringTheSleepToTheBeatStartsTheFrameAtOnce) {
    struct Case {
        const char* name;
        bool wakeOnPress;
        double lateBy;  // the least wait from the press to the frame that reads it
        double lateAtMost;
    };
    // Frames start at 0, 1/60, 2/60, ...: the press comes 4 ms into the sleep after frame 60.
    const double press = 1.0 + 0.006;
    for (const Case& c : {Case{"wakes", true, 0, 0.0005}, Case{"off", false, 0.01, 0.012}}) {
        SCOPED_TRACE(c.name);
        backend.Restart();
        backend.tapsAt = {press};
        backend.movesAt.clear();
        for (double t = 2.0; t < 3.0; t += 0.004) backend.movesAt.push_back(t);
        listener->taps.clear();
        LoopOptions o;
        o.wakeOnPress = c.wakeOnPress;
        o.restRate = 0;
        const FrameLoop::Stats s = RunUntil(4.0, o);
        ASSERT_EQ(listener->taps.size(), 1u);
        // The frame's cost is on the clock before the listener sees the press.
        const double late = listener->taps[0] - backend.frameCost - press;
        EXPECT_GE(late, c.lateBy - 1e-9);
        EXPECT_LE(late, c.lateAtMost);
        // The next frame is a whole period after the one that read the press: no frame is
        // squeezed in, none skipped.
        const auto next =
            std::upper_bound(backend.presents.begin(), backend.presents.end(), listener->taps[0]);
        ASSERT_NE(next, backend.presents.end());
        EXPECT_NEAR(*next - listener->taps[0], 1.0 / 60, 0.0005);
        EXPECT_NEAR(backend.PresentsBetween(1.1, 2.0), 54u, 1) << "the beat goes on after it";
        EXPECT_NEAR(backend.PresentsBetween(2.0, 3.0), 60u, 1) << "moves keep the beat";
        EXPECT_EQ(s.waits, 0u) << "a moving picture never waits at the idle rate";
    }
}

TEST_F(Loop, AStillPictureDropsToTheIdleRateAndATapWakesItAtOnce) {
    backend.unchanged = true;
    backend.tapsAt = {2.5};
    LoopOptions o;
    o.idleRate = 10;
    const FrameLoop::Stats s = RunUntil(3.0, o);
    EXPECT_TRUE(backend.presents.empty()) << "an unchanged picture is not presented again";
    EXPECT_LE(s.stepped, 3u * 10 + 10) << "steps at the idle rate, not 60 a second";
    EXPECT_GE(s.stepped, 3u * 10 - 5);
    EXPECT_GE(s.waits + 10, s.stepped) << "idle frames are paced by waits for events, not sleeps";
    ASSERT_EQ(listener->taps.size(), 1u);
    EXPECT_LT(listener->taps[0] - 2.5, 0.005) << "input ends the idle wait";
}

TEST_F(Loop, AChangingPictureNeverIdles) {
    LoopOptions o;
    o.idleAfter = 1;
    const FrameLoop::Stats s = RunUntil(2.0, o);
    EXPECT_EQ(s.idleFrames, 0u);
    EXPECT_GE(s.presented, 119u);
}

// A picture that keeps moving with no one touching it (a menu's endless motions) slows to the
// resting rate after a while without input; a tap brings the full rate back at once, and the
// quiet time starts again from it.
TEST_F(Loop, AMovingPictureNoOneTouchesRestsAtItsRateUntilATap) {
    struct Case {
        const char* name;
        int restRate;
        size_t quietSecond;  // presents in the 12th second, the picture untouched since 0
    };
    for (const Case& c : {Case{"resting", 30, 30}, Case{"off", 0, 60}}) {
        SCOPED_TRACE(c.name);
        backend.Restart();
        backend.tapsAt = {12.5};
        listener->taps.clear();
        LoopOptions o;
        o.restRate = c.restRate;
        o.restAfter = 10;
        const FrameLoop::Stats s = RunUntil(24.0, o);
        EXPECT_NEAR(backend.PresentsBetween(9, 10), 60u, 1) << "the full rate until 10 s";
        EXPECT_NEAR(backend.PresentsBetween(11, 12), c.quietSecond, 1);
        ASSERT_EQ(listener->taps.size(), 1u);
        EXPECT_LT(listener->taps[0] - 12.5, 0.005) << "a tap ends the resting wait at once";
        EXPECT_NEAR(backend.PresentsBetween(13, 14), 60u, 1) << "the full rate after the tap";
        EXPECT_NEAR(backend.PresentsBetween(21, 22), 60u, 1) << "10 s from the tap, not from 0";
        EXPECT_NEAR(backend.PresentsBetween(23, 24), c.quietSecond, 1);
        EXPECT_EQ(s.idleFrames, 0u) << "it moves: never the idle rate";
        if (c.restRate) {
            EXPECT_GE(s.restFrames, 2u * 30 - 2);
        }
    }
}

TEST(HeadlessLoop, FixedStepFramesAreExactlyTheirLengthAndTakeNoRealTime) {
    Engine engine;
    std::vector<float> deltas;
    HeadlessBackend backend;
    LoopOptions o;
    o.frames = 600;
    o.fixedStep = 1.0f / 60;
    o.pace = false;
    o.afterFrame = [&](Engine& e) {
        deltas.push_back(e.time().unscaledDeltaTime);
        return true;
    };
    FrameLoop loop(engine, backend, o);
    EXPECT_EQ(loop.Run(), 600u);
    ASSERT_EQ(deltas.size(), 600u);
    for (float d : deltas) ASSERT_EQ(d, 1.0f / 60);
    EXPECT_EQ(backend.presented(), 600u);
    EXPECT_EQ(backend.Now(), 0.0) << "nothing waited";
}

TEST(HeadlessLoop, AHiddenHeadlessGamePausesAndStepsNoFrameUntilShown) {
    Engine engine;
    int pauses = 0, resumes = 0;
    class Counter : public ComponentOf<Counter> {
      public:
        int* pauses = nullptr;
        int* resumes = nullptr;
        void OnAppPause(bool p) override { ++*(p ? pauses : resumes); }
    };
    Counter* c = engine.Create("c")->AddComponent<Counter>();
    c->pauses = &pauses;
    c->resumes = &resumes;
    HeadlessBackend backend;
    LoopOptions o;
    o.fixedStep = 1.0f / 60;
    o.pace = false;
    FrameLoop loop(engine, backend, o);
    loop.Turn();
    backend.SetHidden(true);
    for (int i = 0; i < 10; ++i) loop.Turn();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(backend.presented(), 1u);
    EXPECT_EQ(engine.time().frameCount, 2u) << "one undrawn frame for the pause";
    backend.SetHidden(false);
    loop.Turn();
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(backend.presented(), 2u);
}

}  // namespace
}  // namespace vx
