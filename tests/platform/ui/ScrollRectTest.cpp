#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "ui/Button.h"
#include "ui/ScrollRect.h"

namespace vx {
namespace {

// A horizontal strip in a drag area across the middle of the screen, with a button on it.
class DragScroll : public test::UiTestScene {
  protected:
    void SetUp() override {
        UiTestScene::SetUp();
        Image* area = Box("area", canvas, {0, 0}, {720, 400});
        SceneObject* strip = engine->Create("strip", &area->object());
        content = strip->AddComponent<RectTransform>();
        content->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
        scroll = area->object().AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
        Image* knob = Box("knob", strip, {0, 0}, {120, 120});
        knob->object().AddComponent<Button>()->AddListener([this] { ++clicks; });
    }
    void Push(InputEvent::Kind kind, glm::vec2 at) { engine->input().Push({kind, at}); }
    // Presses at `from`, moves by `step` each frame for `frames` frames and lets go.
    void Drag(glm::vec2 from, glm::vec2 step, int frames) {
        Push(InputEvent::Kind::PointerDown, from);
        Step();
        for (int i = 1; i <= frames; ++i) {
            Push(InputEvent::Kind::PointerMove, from + step * static_cast<float>(i));
            Step();
        }
        Push(InputEvent::Kind::PointerUp, from + step * static_cast<float>(frames));
        Step();
    }

    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    int clicks = 0;
};

TEST_F(DragScroll, TheStripFollowsThePointerSidewaysOnlyAndWithoutLimits) {
    Context().SetScreenSize(360, 640);  // half a pixel per canvas unit
    const glm::vec2 start{180, 320};
    Push(InputEvent::Kind::PointerDown, start);
    Step();
    Push(InputEvent::Kind::PointerMove, start + glm::vec2(-300, 40));
    Step();
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_NEAR(content->anchoredPosition().x, -600, 1e-3f);  // far past the strip's own size
    EXPECT_EQ(content->anchoredPosition().y, 0);
    EXPECT_EQ(clicks, 0) << "a drag is no click";
}

TEST_F(DragScroll, TheStripGlidesOnAfterTheReleaseAndComesToRest) {
    Drag(Centre(), {-12, 0}, 10);
    const float released = content->anchoredPosition().x;
    EXPECT_LT(released, -100);
    EXPECT_LT(scroll->velocity.x, 0);
    Step();
    const float next = content->anchoredPosition().x;
    EXPECT_LT(next, released) << "it keeps going the way it was thrown";
    Step(600);
    EXPECT_EQ(scroll->velocity.x, 0);
    const float rest = content->anchoredPosition().x;
    Step(10);
    EXPECT_EQ(content->anchoredPosition().x, rest);
    EXPECT_EQ(clicks, 0);
}

TEST_F(DragScroll, APressThatBarelyMovesStillClicksTheButtonOnTheStrip) {
    Drag(Centre(), {2, 0}, 3);  // 6 pixels, under the drag threshold
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(content->anchoredPosition().x, 0);
}

}  // namespace
}  // namespace vx
