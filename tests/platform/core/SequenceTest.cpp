/*
 * Exercises coroutine sequences started on a component: when their steps run within a frame, how
 * waits resume them and what stops them. Small coroutines write to a log shared through Host,
 * often with the frame number, and the tests step the engine by exact frame counts and compare the
 * log. A sequence runs up to its first suspension inside Start; later steps run inside Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

class Host : public ComponentOf<Host> {
  public:
    std::vector<std::string>* log = nullptr;
    void Say(std::string s) { log->push_back(std::move(s)); }
};

const WaitSeconds kHalfSecond{0.5f};

class Sequences : public test::EngineFixture {
  protected:
    // The base SetUp goes first because engine is used right after. The log must be set before a
    // sequence calls Say, which does not check it for null.
    void SetUp() override {
        EngineFixture::SetUp();
        object = engine->Create("host");
        host = object->AddComponent<Host>();
        host->log = &log;
    }
    SceneObject* object = nullptr;
    Host* host = nullptr;
    std::vector<std::string> log;
};

Sequence Counting(Host* h, int steps) {
    for (int i = 0; i < steps; ++i) {
        h->Say("step " + std::to_string(i) + " @" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
    }
    h->Say("done @" + std::to_string(Time::frameCount()));
}

TEST_F(Sequences, FirstStepRunsInsideTheStartCall) {
    SequenceHandle s = host->Start(Counting(host, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"step 0 @0"}));
    EXPECT_TRUE(s.running());
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"step 0 @0", "step 1 @1", "done @2"}));
    EXPECT_FALSE(s.running());
}

// w is held by reference across the wait, so the object must outlive the sequence; kHalfSecond, at
// namespace scope, does.
Sequence Waiting(Host* h, const WaitSeconds& w) {
    co_await w;
    h->Say("woke @" + std::to_string(Time::frameCount()));
}

// At 60 frames a second, 0.5 s is 30 frames: the wait begun at frame 1 ends at 31, the one begun
// at 11 ends at 41.
TEST_F(Sequences, TimedWaitsCountScaledTimeAndShareOneWaitObject) {
    Step();
    host->Start(Waiting(host, kHalfSecond));
    Step(10);
    host->Start(Waiting(host, kHalfSecond));  // the same object, its own start time
    Step(19);
    EXPECT_EQ(log, (std::vector<std::string>{}));
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"woke @31"}));
    Step(10);
    EXPECT_EQ(log, (std::vector<std::string>{"woke @31", "woke @41"}));
}

TEST_F(Sequences, TimeScaleZeroFreezesTimedWaitsAndScaledFrameTime) {
    host->Start(Waiting(host, kHalfSecond));
    Step(10);
    Time::SetTimeScale(0);
    Step(200);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
    Time::SetTimeScale(1);
    // 10 frames before the freeze and 20 after make up the 30; the 200 frozen ones count for
    // nothing.
    Step(20);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Sequences, DeactivatingTheHostStopsThemForGood) {
    SequenceHandle s = host->Start(Counting(host, 100));
    Step(2);
    object->SetActive(false);
    EXPECT_FALSE(s.running());
    object->SetActive(true);
    Step(5);
    // The three entries are step 0 from Start, then steps 1 and 2 from Step(2).
    EXPECT_EQ(log.size(), 3u) << "a stopped sequence never resumes";
}

TEST_F(Sequences, DestroyingTheHostStopsThem) {
    SequenceHandle s = host->Start(Counting(host, 100));
    engine->Destroy(object);
    Step();
    EXPECT_FALSE(s.running());
}

TEST_F(Sequences, StopAllEndsOnlyThatComponentsSequences) {
    Host* other = object->AddComponent<Host>();
    other->log = &log;
    SequenceHandle a = host->Start(Counting(host, 100));
    SequenceHandle b = other->Start(Counting(other, 100));
    // Both hosts sit on one object, so this tells stopping per component from stopping per object.
    host->StopAllSequences();
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
}

TEST_F(Sequences, StartOnAnInactiveHostRunsNothing) {
    object->SetActive(false);
    SequenceHandle s = host->Start(Counting(host, 1));
    EXPECT_FALSE(s.running());
    EXPECT_TRUE(log.empty());
}

Sequence Parent(Host* h) {
    h->Say("parent begins");
    // Start runs the child's first step before the parent suspends, so step 0 is logged at frame
    // 0.
    co_await h->Start(Counting(h, 3));
    h->Say("parent goes on @" + std::to_string(Time::frameCount()));
}

TEST_F(Sequences, WaitingOnAnotherSequenceResumesInTheFrameItEnds) {
    host->Start(Parent(host));
    Step(4);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "step 0 @0", "step 1 @1", "step 2 @2",
                                             "done @3", "parent goes on @3"}));
}

Sequence SelfStopping(Host* h) {
    h->Say("before");
    h->object().SetActive(false);  // ends this sequence once the step suspends
    h->Say("after, in the same step");
    co_await NextFrame{};
    h->Say("never");
}

TEST_F(Sequences, ASequenceThatDeactivatesItsHostFinishesItsStepOnly) {
    SequenceHandle s = host->Start(SelfStopping(host));
    // The first co_await was reached inside Start, so the stop has taken effect by the time Start
    // returns.
    EXPECT_FALSE(s.running());
    object->SetActive(true);
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after, in the same step"}));
}

class OrderProbe : public ComponentOf<OrderProbe> {
  public:
    std::vector<std::string>* log = nullptr;
    void OnFrame() override { log->push_back("frame"); }
    void OnAfterUpdate() override { log->push_back("after"); }
};

class LogRenderer : public FrameRenderer {
  public:
    std::vector<std::string>* log = nullptr;
    void Render() override { log->push_back("render"); }
};

Sequence EndOfFrameWaiter(Host* h) {
    co_await NextFrame{};
    h->Say("resumed");
    co_await EndOfFrame{};
    h->Say("end of frame");
}

TEST_F(Sequences, EndOfFrameWaitResumesAfterRender) {
    object->AddComponent<OrderProbe>()->log = &log;
    LogRenderer renderer;
    renderer.log = &log;
    engine->SetRenderer(&renderer);
    host->Start(EndOfFrameWaiter(host));
    Step();
    // The renderer is a local and the engine outlives it, so it is taken out before the test
    // returns.
    engine->SetRenderer(nullptr);
    EXPECT_EQ(log,
              (std::vector<std::string>{"frame", "resumed", "after", "render", "end of frame"}));
}

// Each level starts the next before it suspends, so depth 2000 makes 2001 sequences within the
// first Start call. Only the deepest waits for a frame; when it ends, each parent ends in turn,
// and a single Step finishes them all.
Sequence Chain(Host* h, int depth) {
    if (depth > 0)
        co_await h->Start(Chain(h, depth - 1));
    else
        co_await NextFrame{};
}

TEST_F(Sequences, DeepChainsUnwindThroughTheSchedulerNotTheStack) {
    // Each level waits on the next; the ends cascade through the ready queue.
    SequenceHandle s = host->Start(Chain(host, 2000));
    Step();
    EXPECT_FALSE(s.running());
}

Sequence Ticking(const WaitSeconds& w) {
    for (;;) {
        co_await NextFrame{};
        co_await w;
    }
}

Sequence Looping(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame{};
    }
}

class Spinner : public ComponentOf<Spinner> {
  public:
    float angle = 0;
    void OnFrame() override { angle += Time::deltaTime(); }
};

TEST_F(Sequences, ASteadyFrameAllocatesNothing) {
    // Static because the sequences keep a reference to it and are still alive when the test body
    // returns.
    static const WaitSeconds kTick{0.05f};
    int loops = 0;
    for (int i = 0; i < 200; ++i) {
        SceneObject* o = engine->Create("o" + std::to_string(i));
        o->AddComponent<Spinner>();
        Host* h = o->AddComponent<Host>();
        h->Start(Ticking(kTick));
        h->Start(Looping(&loops));
    }
    Step(30);  // lists and pools reach their steady sizes
    const int before = loops;
    {
        test::AllocationCounter counter;
        Step(10);
        EXPECT_EQ(counter.count(), 0u);
    }
    // 200 looping sequences over 10 frames give 2000 increments, so the zero allocation count
    // cannot come from nothing running.
    EXPECT_EQ(loops - before, 2000) << "the sequences did run";
}

}  // namespace
}  // namespace vx
