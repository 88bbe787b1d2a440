/*
 * Feeds pointer events to the engine and counts how often the buttons' listeners run. Press and
 * Release merely queue an event, and Step lets the engine handle it, so the number of steps
 * between them decides whether a gesture falls in one frame or two. The tests cover where a click
 * may start and end, what blocks it, the look of a held button, and which listeners a copied or
 * partly orphaned button calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "core/Time.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace vx {
namespace {

// Two buttons, 200 by 100 units each, whose centres lie 300 units apart, so a point on one is
// never on the other. Each has its own counter, which shows a click that lands on the wrong one.
class Clicks : public test::UiTestScene {
  protected:
    void SetUp() override {
        UiTestScene::SetUp();
        button = MakeButton("button", canvas, {0, 0}, clicks);
        other = MakeButton("other", canvas, {0, 300}, otherClicks);
    }
    Button* MakeButton(const std::string& name, SceneObject* parent, glm::vec2 pos, int& counter) {
        Image* face = Box(name, parent, pos, {200, 100});
        auto* b = face->object().AddComponent<Button>();
        // The listener keeps a reference to the counter, so the counter must live for as long as
        // the button can be clicked.
        b->AddListener([&counter] { ++counter; });
        return b;
    }
    void Press(glm::vec2 at) { engine->input().Push({InputEvent::Kind::PointerDown, at}); }
    void Release(glm::vec2 at) { engine->input().Push({InputEvent::Kind::PointerUp, at}); }

    Button* button = nullptr;
    Button* other = nullptr;
    int clicks = 0, otherClicks = 0;
};

TEST_F(Clicks, AClickIsAPressAndAReleaseOverTheSameButton) {
    // The face reaches 50 units above and below its centre, so 200 below is clear of it and 300
    // above is the centre of the other button.
    const glm::vec2 on = Centre(), off = Centre() + glm::vec2(0, -200);
    const glm::vec2 onOther = Centre() + glm::vec2(0, 300);
    struct Gesture {
        const char* name;
        glm::vec2 press, release;
        bool sameFrame;
        int clicks, otherClicks;
    };
    const std::vector<Gesture> gestures = {
        {"press and release over it, a frame apart", on, on, false, 1, 0},
        {"press and release in one frame", on, on, true, 1, 0},
        {"released after sliding off", on, off, false, 0, 0},
        {"pressed elsewhere, released over it", off, on, false, 0, 0},
        {"pressed on one, released on another", on, onOther, false, 0, 0},
        {"pressed on the other, released on this one", onOther, on, false, 0, 0},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        // The gestures share one scene, so the counts start again for each.
        clicks = otherClicks = 0;
        Press(g.press);
        if (!g.sameFrame) Step();
        Release(g.release);
        Step();
        EXPECT_EQ(clicks, g.clicks);
        EXPECT_EQ(otherClicks, g.otherClicks);
        Step();
        EXPECT_EQ(clicks, g.clicks) << "a click happens once";
    }
}

TEST_F(Clicks, ALabelOnTheButtonPassesThePressToIt) {
    SceneObject* label = engine->Create("label", &button->object());
    // Stretched over the whole button, the label is what lies under the pointer, though it has no
    // Button of its own.
    label->AddComponent<RectTransform>()->Stretch();
    label->AddComponent<Text>()->text = "PLAY";
    test::TapAt(*engine, Centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Clicks, AnythingDrawnOverTheButtonTakesThePress) {
    // Added to the canvas after the buttons, so it is drawn over them. It has no listener, yet it
    // still stops the press.
    Box("cover", canvas, {0, 0}, {720, 1280});  // a backdrop over everything
    test::TapAt(*engine, Centre());
    EXPECT_EQ(clicks, 0);
}

TEST_F(Clicks, OnlyAnInteractableActiveButtonClicks) {
    button->interactable = false;
    test::TapAt(*engine, Centre());
    EXPECT_EQ(clicks, 0);

    button->interactable = true;
    Press(Centre());
    Step();
    // The press was accepted, so the state at release must count too.
    button->interactable = false;  // turned off while held
    Release(Centre());
    Step();
    EXPECT_EQ(clicks, 0);

    button->interactable = true;
    Press(Centre());
    Step();
    // The same for a button whose object goes inactive between press and release.
    button->object().SetActive(false);
    Release(Centre());
    Step();
    EXPECT_EQ(clicks, 0);
}

TEST_F(Clicks, ButtonsWorkWhileTheGameClockIsStopped) {
    Time::SetTimeScale(0);
    test::TapAt(*engine, Centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(Clicks, AHeldButtonShrinksAndComesBack) {
    button->pressedScale = 0.9f;
    button->object().transform().SetLocalScale({2, 2, 1});
    Press(Centre());
    Step();
    EXPECT_TRUE(button->isPressed());
    // The pressed scale multiplies the button's own scale: 2 * 0.9 = 1.8. After release the
    // comparison is exact, so the old scale must come back without rounding.
    EXPECT_NEAR(button->object().transform().localScale().x, 1.8f, 1e-6f);
    Release(Centre());
    Step();
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->object().transform().localScale(), glm::vec3(2, 2, 1));
    EXPECT_EQ(clicks, 1);
}

// The handler a template's button is bound to, on the template itself.
class Counter : public ComponentOf<Counter> {
  public:
    void Hit() { ++hits; }
    int hits = 0;
};

TEST_F(Clicks, ListenersRunInOrderAndACopiedButtonCallsItsCopysComponent) {
    SceneObject* prefab = engine->CreateTemplate("panel");
    prefab->AddComponent<RectTransform>()->Stretch();
    auto* counter = prefab->AddComponent<Counter>();
    SceneObject* knob = engine->Create("knob", prefab);
    knob->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -300}, {100, 100});
    knob->AddComponent<Image>();
    auto* b = knob->AddComponent<Button>();
    std::vector<std::string> order;
    b->AddListener([&order] { order.push_back("first"); });
    // Bound by component and method rather than by a lambda, which is what lets a copy find its
    // own Counter.
    b->AddListener(counter, &Counter::Hit);
    b->AddListener([&order] { order.push_back("last"); });

    // The lambdas still write to the same vector in the copy, while the bound method moves to the
    // copied Counter; the template's own count stays 0.
    SceneObject* copy = engine->Copy(*prefab, canvas);
    test::TapAt(*engine, Centre() + glm::vec2(0, -300));
    EXPECT_EQ(copy->GetComponent<Counter>()->hits, 1);
    EXPECT_EQ(counter->hits, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "last"}));
}

TEST_F(Clicks, AListenerWhoseComponentIsGoneIsSkipped) {
    SceneObject* holder = engine->Create("holder");
    button->AddListener(holder->AddComponent<Counter>(), &Counter::Hit);
    // The button keeps its listener after the component is destroyed. The Step lets a frame pass
    // before the tap.
    engine->Destroy(holder);
    Step();
    test::TapAt(*engine, Centre());
    EXPECT_EQ(clicks, 1);  // the free listener before it still ran
}

}  // namespace
}  // namespace vx
