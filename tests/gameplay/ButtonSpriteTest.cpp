/*
 * Drives a ButtonSprite with pointer events and watches its tint, its hover flag and its click
 * listeners. A test pushes an event into the engine's input and then steps frames, in which the
 * button reacts and its colour moves gradually between the two set colours. The colour is
 * therefore checked either after a known number of frames or after enough of them to settle.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "core/Physics.h"
#include "gameplay/ButtonSprite.h"
#include "render/Screen.h"
#include "support/GameFixture.h"

namespace {

// A camera at the origin looking along +z and a small button 5 units ahead, facing away from it.
class ButtonSpriteScene : public vx::test::GameFixture {
  protected:
    const vx::Color normal{1, 1, 1, 1};
    const vx::Color hover{0, 0, 0, 1};

    void SetUp() override {
        GameFixture::SetUp();
        engine->Create("camera")->AddComponent<vx::Camera>();
        vx::SceneObject* obj = engine->Create("button");
        obj->transform().SetPosition({0, 0, 5});
        sprite = obj->AddComponent<vx::SpriteRenderer>();
        sprite->color = normal;
        auto* box = obj->AddComponent<vx::Collider>();
        box->size = glm::vec3(0.1f);
        button = obj->AddComponent<ButtonSprite>();
        button->targetGraphic = sprite;
        button->boxCollider = box;
        button->normalColor = normal;
        button->hoverColor = hover;
        button->onClick.push_back([this] { ++clicks; });
        // A second listener shows that a click reaches every entry of the list, not just one.
        button->onClick.push_back([this] { ++otherListenerCalls; });
        Step();
    }

    // The button lies on the camera's axis, so it appears at the centre of the screen; its box is
    // small enough that the corner point below misses it.
    glm::vec2 onButton() const { return {vx::Screen::width() / 2.0f, vx::Screen::height() / 2.0f}; }
    glm::vec2 offButton() const { return {5, 5}; }
    void Push(vx::InputEvent::Kind kind, glm::vec2 at) { engine->input().Push({kind, at}); }
    // 0 at normalColor, 1 at hoverColor (white to black: the red channel says it all).
    float towardsHover() const { return 1 - sprite->color.r; }

    vx::SpriteRenderer* sprite = nullptr;
    ButtonSprite* button = nullptr;
    int clicks = 0;
    int otherListenerCalls = 0;
};

TEST_F(ButtonSpriteScene, PressTintsSlidingOffReturnsAndReleaseOffDoesNotClick) {
    Push(vx::InputEvent::Kind::PointerDown, onButton());
    Step();
    EXPECT_TRUE(button->isHovered);
    // One frame covers kFrame / 0.1 of the way, about 0.17 at 60 frames a second.
    EXPECT_NEAR(towardsHover(), kFrame / 0.1f, 1e-4f);

    Step(3);  // held over the button
    const float held = towardsHover();
    EXPECT_GT(held, 0.5f);

    Push(vx::InputEvent::Kind::PointerMove, offButton());
    Step();  // the frame it leaves still aims at hoverColor
    EXPECT_FALSE(button->isHovered);
    EXPECT_GT(towardsHover(), held);
    const float left = towardsHover();
    // The tint peaked in the frame the pointer left; from this one on it heads back to
    // normalColor.
    Step();
    EXPECT_LT(towardsHover(), left);

    Push(vx::InputEvent::Kind::PointerUp, offButton());
    Step(60);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(towardsHover(), 0, 1e-3f);
}

TEST_F(ButtonSpriteScene, AReleaseOverTheButtonClicksOnceWhereverThePressBegan) {
    struct Case {
        const char* name;
        bool pressOn, releaseOn;
        int clicks;
    };
    const Case cases[] = {
        {"press and release on", true, true, 1},
        {"press off, release on", false, true, 1},
        {"press on, release off", true, false, 0},
        {"press and release off", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same button, so the counters start again for each.
        clicks = otherListenerCalls = 0;
        Push(vx::InputEvent::Kind::PointerDown, c.pressOn ? onButton() : offButton());
        Step(2);
        Push(vx::InputEvent::Kind::PointerUp, c.releaseOn ? onButton() : offButton());
        Step();
        // Releasing ends the hover even when the pointer is still over the button.
        EXPECT_FALSE(button->isHovered);
        // Long enough for the tint to fade out, and for an unwanted second click to show up in the
        // counts.
        Step(60);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(otherListenerCalls, c.clicks);
        EXPECT_NEAR(towardsHover(), 0, 1e-3f);  // back at normalColor
        // Takes the pointer off the button, where some cases leave it, so that each case starts
        // alike.
        Push(vx::InputEvent::Kind::PointerMove, offButton());
        Step();
    }
}

}  // namespace
