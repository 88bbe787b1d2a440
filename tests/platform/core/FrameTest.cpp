/*
 * Steps the engine a frame at a time and checks what a single frame makes of time and of queued
 * input. Events are pushed between steps; the next step turns them into pointer and back state
 * that a component polls, into pause calls, or into a request to quit.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace vx {
namespace {

struct Watcher : ComponentOf<Watcher> {
    std::vector<bool> pauses;
    int presses = 0, releases = 0, backs = 0;
    glm::vec2 at{0};
    void OnAppPause(bool paused) override { pauses.push_back(paused); }
    void OnFrame() override {
        presses += Input::PointerPressed();
        releases += Input::PointerReleased();
        backs += Input::BackPressed();
        if (Input::PointerPressed()) at = Input::PointerPosition();
    }
};

using Frames = test::EngineFixture;

TEST_F(Frames, ALongFrameIsClampedAndScaledTimeFollowsTheScale) {
    // The frame's length is cut to maximumDeltaTime instead of reporting the five seconds.
    Step(1, 5.0f);  // a stall of five seconds
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), engine->time().maximumDeltaTime);
    Time::SetTimeScale(0.5f);
    // 0.1 s passes unclamped, so the scaled time is 0.1 * 0.5 = 0.05.
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 2u);
}

TEST_F(Frames, InjectedInputCountsForExactlyOneFrame) {
    Watcher* w = engine->Create("w")->AddComponent<Watcher>();
    Step();
    engine->input().Push({InputEvent::Kind::PointerDown, {100, 200}});
    engine->input().Push({InputEvent::Kind::Back, {}});
    Step();
    engine->input().Push({InputEvent::Kind::PointerUp, {100, 200}});
    // The first of the three frames reads the release; the other two would raise the counts above
    // 1 if a press, release or back lingered.
    Step(3);
    EXPECT_EQ(w->presses, 1);
    EXPECT_EQ(w->releases, 1);
    EXPECT_EQ(w->backs, 1);
    EXPECT_EQ(w->at, glm::vec2(100, 200));
}

TEST_F(Frames, AppPauseAndResumeReachEveryActiveComponent) {
    Watcher* on = engine->Create("on")->AddComponent<Watcher>();
    SceneObject* offObj = engine->Create("off");
    Watcher* off = offObj->AddComponent<Watcher>();
    offObj->SetActive(false);
    engine->input().Push({InputEvent::Kind::AppPause, {}});
    // Both events wait for the same step, and both must be delivered in order, not merged into the
    // final state.
    engine->input().Push({InputEvent::Kind::AppResume, {}});
    Step();
    EXPECT_EQ(on->pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off->pauses.empty());
}

TEST_F(Frames, AQuitEventAsksTheLoopToEnd) {
    engine->input().Push({InputEvent::Kind::Quit, {}});
    EXPECT_EQ(StepHeadless(*engine, 0), 1u) << "the frame that saw the quit was the last";
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(engine->exitCode(), 0);
}

}  // namespace
}  // namespace vx
