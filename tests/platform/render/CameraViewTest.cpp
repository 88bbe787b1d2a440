// What the camera sees on screens of every shape: a taller phone than the one the view was set
// for sees the same width of the world, the same top, and more of it below.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "render/Camera.h"
#include "render/Screen.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

class CameraView : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        camera = engine->Create("Main Camera")->AddComponent<Camera>();  // at 0, looking along +z
        camera->fieldOfView = 50;
    }
    // Where on a screen of this size a world point lands, as fractions of its width and height.
    glm::vec2 Seen(glm::ivec2 screen, glm::vec3 world) {
        Context().SetScreenSize(screen.x, screen.y);
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return {s.x / screen.x, s.y / screen.y};
    }

    Camera* camera = nullptr;
};

// At 10 units ahead, the right and top edges of the view on the 9:16 screen it was set for.
constexpr float kAhead = 10;
const float kHalfHeight = kAhead * std::tan(glm::radians(25.0f));
const float kHalfWidth = kHalfHeight * 9.0f / 16.0f;

TEST_F(CameraView, ATallerScreenSeesTheSameWidthAndTopAndMoreBelow) {
    camera->widthKeptBelowAspect = 9.0f / 16.0f;
    const glm::vec3 rightEdge{kHalfWidth, 0, kAhead}, topEdge{0, kHalfHeight, kAhead},
        bottomEdge{0, -kHalfHeight, kAhead};
    for (const glm::ivec2 screen :
         {glm::ivec2(720, 1280), {1080, 2340}, {1170, 2532}, {900, 2200}, {720, 1600}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        const float aspect = static_cast<float>(screen.x) / screen.y;
        EXPECT_NEAR(Seen(screen, rightEdge).x, 1, 1e-4f) << "the same width of the world";
        EXPECT_NEAR(Seen(screen, topEdge).y, 1, 1e-4f) << "the same top";
        // The reference view fills the top of the screen, as many pixels high as it was.
        const float reference = aspect * 16 / 9;
        EXPECT_NEAR(Seen(screen, bottomEdge).y, 1 - reference, 1e-4f) << "more below";
        // Top to bottom: the reference half-angle above the axis, the rest below.
        const float below = 2 * kHalfWidth / kAhead / aspect - kHalfHeight / kAhead;
        EXPECT_NEAR(camera->VerticalFieldOfView(aspect), 25 + glm::degrees(std::atan(below)),
                    1e-2f);
    }
}

// Below a notch the view starts where the top bar's buttons do: the reference view's top edge
// at the safe area's top, as far as the extra height allows.
TEST_F(CameraView, OnANotchedPhoneTheViewStartsBelowTheNotch) {
    camera->widthKeptBelowAspect = 9.0f / 16.0f;
    const glm::vec3 rightEdge{kHalfWidth, 0, kAhead}, topEdge{0, kHalfHeight, kAhead},
        bottomEdge{0, -kHalfHeight, kAhead};
    struct Case {
        glm::ivec2 screen;
        float notch;            // pixels
        float topAt, bottomAt;  // the reference view's edges, shares of the height
    };
    const float tall = 1170.0f * 16 / (2532 * 9);  // the reference view's share of 1170x2532
    for (const Case& c : {
             Case{{1170, 2532}, 141, 1 - 141.0f / 2532, 1 - 141.0f / 2532 - tall},
             Case{{1170, 2532}, 2000, tall, 0},  // no more than the height to spare
             Case{{720, 1280}, 100, 1, 0},       // the reference shape has none to spare
         }) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " notch " << c.notch);
        Context().SetScreenSize(c.screen.x, c.screen.y);
        Context().SetScreenInsets({c.notch, 0, 0, 0});
        EXPECT_NEAR(Seen(c.screen, rightEdge).x, 1, 1e-4f);
        EXPECT_NEAR(Seen(c.screen, topEdge).y, c.topAt, 1e-4f);
        EXPECT_NEAR(Seen(c.screen, bottomEdge).y, c.bottomAt, 1e-4f);
        // Back from the screen to the world through the same view.
        const glm::vec3 world =
            camera->ScreenToWorldPoint({0.5f * c.screen.x, 0.9f * c.screen.y, 7});
        const glm::vec3 back = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(back.y, 0.9f * c.screen.y, 0.05f);
    }
}

TEST_F(CameraView, AWiderScreenKeepsTheFieldOfViewFromTopToBottom) {
    camera->widthKeptBelowAspect = 9.0f / 16.0f;
    const glm::vec3 topEdge{0, kHalfHeight, kAhead};
    for (const glm::ivec2 screen : {glm::ivec2(720, 1280), {1280, 720}, {1000, 1280}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        EXPECT_NEAR(Seen(screen, topEdge).y, 1, 1e-4f);
        EXPECT_FLOAT_EQ(camera->VerticalFieldOfView(static_cast<float>(screen.x) / screen.y), 50);
    }
}

TEST_F(CameraView, WithoutAKeptWidthATallerScreenSeesLessWidth) {
    const glm::vec2 seen = Seen({1080, 2340}, {kHalfWidth, kHalfHeight, kAhead});
    EXPECT_NEAR(seen.y, 1, 1e-4f);
    EXPECT_GT(seen.x, 1.1f) << "the 9:16 view's right edge is off this screen";
    EXPECT_FLOAT_EQ(camera->VerticalFieldOfView(9.0f / 19.5f), 50);
}

// Turning a screen point into the world and back agrees on a tall screen too, as presses on
// things in the world need.
TEST_F(CameraView, ScreenToWorldAndBackAgreeOnATallScreen) {
    camera->widthKeptBelowAspect = 9.0f / 16.0f;
    Context().SetScreenSize(1170, 2532);
    for (const glm::vec2 p : {glm::vec2(0, 0), {1170, 2532}, {300, 2000}, {585, 1266}}) {
        const glm::vec3 world = camera->ScreenToWorldPoint({p, 7});
        const glm::vec3 back = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, p.x, 0.05f);
        EXPECT_NEAR(back.y, p.y, 0.05f);
    }
}

}  // namespace
}  // namespace vx
