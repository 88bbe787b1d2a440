/*
 * Feeds scripted pointer events through the engine's input and checks what the gesture announces
 * to its subscribers. The fixture subscribes a listener that appends each announcement to a list,
 * and the tests read that list after stepping frames. One table covers direction, length and
 * speed; the other tests pin down which position counts as the start of a swipe.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/SwipeGesture.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

struct Heard {
    std::string direction;
    glm::vec3 swipeRotation, playerRotateDirection;
};

class Swipes : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SwipeGesture::OnSwipe.Clear();
        gesture = engine->Create("swipe")->AddComponent<SwipeGesture>();
        listener =
            SwipeGesture::OnSwipe.Subscribe([this](const std::string& d, glm::vec3 r, glm::vec3 p) {
                heard.push_back({d, r, p});
            });
    }
    void TearDown() override {
        // The event is static and its listener holds `this`, so it is emptied before the fixture
        // goes; a listener left behind would write into a destroyed list.
        SwipeGesture::OnSwipe.Clear();
        EngineFixture::TearDown();
    }
    // A press at `from`, `frames` frames of holding, a release at `to`.
    void Swipe(glm::vec2 from, glm::vec2 to, int frames) {
        // The press is read in the first step and the release `frames` steps later: 6 frames last
        // 0.1 s, so 100 pixels move at 1000 pixels a second. With `frames` at 1 the middle call
        // steps zero frames.
        engine->input().Push({InputEvent::Kind::PointerDown, from});
        Step();
        Step(frames - 1);
        engine->input().Push({InputEvent::Kind::PointerUp, to});
        Step();
    }

    SwipeGesture* gesture = nullptr;
    int listener = 0;
    std::vector<Heard> heard;
};

TEST_F(Swipes, FastLongSwipesInsideAConeAreReportedWithTheirRotations) {
    struct Case {
        const char* name;
        glm::vec2 to;
        int frames;             // 1/60 s each
        const char* direction;  // "" for nothing reported
        glm::vec3 swipe, player;
    };
    // 20 pixels in one frame make 1200 pixels a second, faster than the accepted swipes, so only
    // the length can reject that case. The slow case has an accepted length but makes just 100 a
    // second.
    const std::vector<Case> cases = {
        {"right", {100, 0}, 6, "right", {0, 0, -90}, {0, 0, -90}},
        {"left", {-100, 0}, 6, "left", {0, 0, 90}, {0, 0, 90}},
        {"up", {0, 100}, 6, "up", {90, 0, 0}, {0, 0, 0}},
        {"down", {0, -100}, 6, "down", {-90, 0, 0}, {0, 0, 180}},
        {"just inside the right cone", {100, 99}, 6, "right", {0, 0, -90}, {0, 0, -90}},
        {"just inside the up cone", {99, 100}, 6, "up", {90, 0, 0}, {0, 0, 0}},
        {"an exact diagonal belongs to no cone", {100, 100}, 6, "", {}, {}},
        {"the opposite diagonal", {-100, -100}, 6, "", {}, {}},
        {"a diagonal down and right", {100, -100}, 6, "", {}, {}},
        {"a diagonal up and left", {-100, 100}, 6, "", {}, {}},
        {"20 pixels is not longer than 20", {20, 0}, 1, "", {}, {}},
        {"too slow: 100 pixels in a second", {100, 0}, 60, "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        Swipe({0, 0}, c.to, c.frames);
        if (c.direction[0] == '\0') {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].direction, c.direction);
        EXPECT_EQ(heard[0].swipeRotation, c.swipe);
        EXPECT_EQ(heard[0].playerRotateDirection, c.player);
    }
}

TEST_F(Swipes, APressAndAReleaseInOneFrameCountAsThePressOnly) {
    engine->input().Push({InputEvent::Kind::PointerDown, {0, 0}});
    engine->input().Push({InputEvent::Kind::PointerUp, {300, 0}});
    // Both events are queued before this step, so the pointer already stands at x = 300 when the
    // press is handled.
    Step();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(gesture->startPos, glm::vec2(300, 0)) << "the press stored the pointer's place";
}

TEST_F(Swipes, AReleaseWithoutAPressUsesTheLastPressOrTheStart) {
    Step(3);
    engine->input().Push({InputEvent::Kind::PointerUp, {0, -200}});
    Step();
    ASSERT_EQ(heard.size(), 1u);  // from (0, 0) at time 0: 200 pixels in 4 frames
    EXPECT_EQ(heard[0].direction, "down");
}

TEST_F(Swipes, WithNobodyListeningNothingIsRecorded) {
    SwipeGesture::OnSwipe.Unsubscribe(listener);
    // The press lies away from the origin, so a recorded start would show as (50, 50) and not as
    // the initial zero.
    Swipe({50, 50}, {300, 50}, 6);
    EXPECT_EQ(gesture->startPos, glm::vec2(0));
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace vx
