/*
 * Checks how an engine's context hands out services by interface and how the engine calls their
 * frame steps. A test installs a pointer under an interface, reads it back with Get or Find, or
 * steps the engine and compares what ran. The fake services append their names to one shared list
 * that outlives the tests, so a test clears it just before the frame it measures. Object addresses
 * tell an installed service from the interface's absent one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/EngineContext.h"

namespace {

// What the services' frame steps did, in order.
std::vector<std::string>& Ran() {
    static std::vector<std::string> ran;
    return ran;
}

// Three interfaces as the engine's layers above declare them: two with frame steps, one without.
template <int Step>
class Stepped {
  public:
    // Each Step value makes a separate class with its own Absent object, so First, Second and
    // Third are separate interfaces to the context.
    static constexpr int kFrameStep = Step;
    static Stepped& Absent() {
        static Stepped absent{"absent"};
        return absent;
    }
    // The absent object is named "absent", so a frame step wrongly run on it would show up in the
    // list and break the comparison.
    explicit Stepped(std::string name) : name(std::move(name)) {}
    void EachFrame() { Ran().push_back(name); }
    std::string name;
};
using First = Stepped<0>;
using Second = Stepped<1>;
using Third = Stepped<3>;

// Has neither kFrameStep nor EachFrame, so installing it also proves that the context accepts an
// interface without them.
class Plain {
  public:
    static Plain& Absent() {
        static Plain absent;
        return absent;
    }
    virtual ~Plain() = default;
    virtual int answer() const { return 0; }
};
class Answering final : public Plain {
  public:
    int answer() const override { return 42; }
};

TEST(EngineContext, EachInterfaceGivesItsAbsentOneUntilOneIsInstalledAndAfterItIsRemoved) {
    vx::Engine engine;
    vx::EngineContext& context = engine.context();
    Answering answering;
    EXPECT_EQ(&context.Get<Plain>(), &Plain::Absent());
    EXPECT_EQ(context.Find<Plain>(), nullptr);

    // The template argument picks the interface to install under; the pointer's own type is
    // Answering.
    context.Install<Plain>(&answering);
    EXPECT_EQ(context.Get<Plain>().answer(), 42);
    EXPECT_EQ(context.Find<Plain>(), &answering);
    EXPECT_EQ(&vx::Context().Get<Plain>(), &answering) << "the live engine's context is current";
    EXPECT_EQ(&context.Get<First>(), &First::Absent()) << "kept under its own interface only";

    // Installing null removes the service, and Get falls back to the absent object.
    context.Install<Plain>(nullptr);
    EXPECT_EQ(&context.Get<Plain>(), &Plain::Absent());
}

TEST(EngineContext, TheNullContextKeepsNothingInstalled) {
    Answering answering;
    {
        vx::Engine engine;
        engine.context().Install<Plain>(&answering);
    }
    EXPECT_EQ(&vx::Context().Get<Plain>(), &Plain::Absent()) << "gone with its engine";
    // No engine is alive here, so the install must leave no trace, neither in this context nor in
    // the engine made next.
    vx::Context().Install<Plain>(&answering);
    EXPECT_EQ(&vx::Context().Get<Plain>(), &Plain::Absent());
    vx::Engine next;
    EXPECT_EQ(&next.context().Get<Plain>(), &Plain::Absent()) << "a new engine starts empty";
}

// The installs, as (interface, name) in the order made; what one frame runs.
struct StepCase {
    const char* label;
    std::vector<std::pair<int, std::string>> installs;  // interface: 0 First, 1 Second, 3 Third
    std::vector<std::string> ran;
};

class FrameSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FrameSteps, RunOncePerFrameInTheOrderOfTheirStepsWhateverTheOrderInstalled) {
    const StepCase& c = GetParam();
    vx::Engine engine;
    // The context is given raw pointers. Growing these vectors moves the unique_ptrs but not the
    // services, so installed addresses stay valid, and a replaced service stays alive too.
    std::vector<std::unique_ptr<First>> firsts;
    std::vector<std::unique_ptr<Second>> seconds;
    std::vector<std::unique_ptr<Third>> thirds;
    Answering plain;
    engine.context().Install<Plain>(&plain);  // no frame step: never called, never in the way
    for (const auto& [which, name] : c.installs) {
        if (which == 0) {
            firsts.push_back(std::make_unique<First>(name));
            engine.context().Install<First>(firsts.back().get());
        } else if (which == 1) {
            seconds.push_back(std::make_unique<Second>(name));
            engine.context().Install<Second>(seconds.back().get());
        } else {
            thirds.push_back(std::make_unique<Third>(name));
            engine.context().Install<Third>(thirds.back().get());
        }
    }
    Ran().clear();
    engine.Step(1.0f / 60);
    EXPECT_EQ(Ran(), c.ran);
    Ran().clear();
    engine.Step(1.0f / 60);
    EXPECT_EQ(Ran(), c.ran) << "and again the next frame";
}

// In "Replaced", "other net" takes the place of "net" under Second, so a frame runs "store" (step
// 0) and then "other net" (step 1). "None" expects an empty list although Plain is installed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSteps,
    ::testing::Values(
        StepCase{
            "InOrder", {{0, "store"}, {1, "net"}, {3, "settings"}}, {"store", "net", "settings"}},
        StepCase{
            "Reversed", {{3, "settings"}, {1, "net"}, {0, "store"}}, {"store", "net", "settings"}},
        StepCase{
            "Mixed", {{1, "net"}, {3, "settings"}, {0, "store"}}, {"store", "net", "settings"}},
        StepCase{"Replaced", {{1, "net"}, {0, "store"}, {1, "other net"}}, {"store", "other net"}},
        StepCase{"OnlyOne", {{3, "settings"}}, {"settings"}}, StepCase{"None", {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(EngineContext, ARemovedServiceTakesNoMoreSteps) {
    vx::Engine engine;
    First store{"store"};
    Third settings{"settings"};
    engine.context().Install<First>(&store);
    engine.context().Install<Third>(&settings);
    // Only First is emptied; Third must keep its step, so the list holds "settings" alone.
    engine.context().Install<First>(nullptr);
    Ran().clear();
    engine.Step(1.0f / 60);
    EXPECT_EQ(Ran(), (std::vector<std::string>{"settings"}));
}

}  // namespace
