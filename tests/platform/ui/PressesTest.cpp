// Which presses the UI takes from the game, and a button that lets presses pass for a moment
// after it appears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "core/Time.h"
#include "ui/Button.h"

namespace vx {
namespace {

class Presses : public test::UiTestScene {
  protected:
    void SetUp() override {
        UiTestScene::SetUp();
        Image* face = Box("button", canvas, {0, 0}, {200, 100});
        button = face->object().AddComponent<Button>();
        button->AddListener([this] { ++clicks; });
    }
    void Press(glm::vec2 at) { engine->input().Push({InputEvent::Kind::PointerDown, at}); }
    void Release(glm::vec2 at) { engine->input().Push({InputEvent::Kind::PointerUp, at}); }
    bool Taken() const { return engine->input().pressTaken(); }

    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(Presses, OnlyAPressThatReachesAnInteractableButtonIsTaken) {
    const glm::vec2 on = Centre(), off = Centre() + glm::vec2(0, -300);
    Box("label", canvas, {0, -300}, {300, 100});  // drawn, yet no button
    struct Case {
        const char* name;
        glm::vec2 at;
        bool interactable;
        bool taken;
    };
    for (const Case& c : {Case{"on the button", on, true, true},
                          Case{"on a picture that is no button", off, true, false},
                          Case{"on a button that is not interactable", on, false, false}}) {
        SCOPED_TRACE(c.name);
        button->interactable = c.interactable;
        Press(c.at);
        Step();
        EXPECT_EQ(Taken(), c.taken);
        Release(c.at);
        Step();
        EXPECT_FALSE(Taken()) << "a frame without a press has nothing taken";
    }
}

TEST_F(Presses, APressClickedInItsOwnFrameIsTakenInThatFrame) {
    Press(Centre());
    Release(Centre());
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Taken());
    Press(Centre() + glm::vec2(0, -300));  // the next press, off the button, is the game's
    Step();
    EXPECT_FALSE(Taken());
}

TEST_F(Presses, AButtonLetsPressesPassForItsMomentAfterAppearingInUnscaledTime) {
    button->ignorePressesFor = 0.5f;
    button->object().SetActive(false);
    Step();
    button->object().SetActive(true);  // appears now
    Time::SetTimeScale(0);             // the moment runs on the real clock
    // Presses 0.1 s apart: the ones inside the moment neither click nor are taken, even when
    // released after it.
    std::vector<int> clicksAfter;
    std::vector<bool> taken;
    for (int i = 0; i < 7; ++i) {
        Press(Centre());
        Step(1, 0.1f);
        taken.push_back(Taken());
        Release(Centre());
        Step(1, 0.001f);
        clicksAfter.push_back(clicks);
    }
    EXPECT_EQ(taken, (std::vector<bool>{false, false, false, false, true, true, true}));
    EXPECT_EQ(clicksAfter, (std::vector<int>{0, 0, 0, 0, 1, 2, 3}));
}

TEST_F(Presses, HiddenAndShownInOneFrameTheButtonKeepsItsTimeShownLaterItWaitsAgain) {
    button->ignorePressesFor = 0.5f;
    button->object().SetActive(false);
    Step();
    button->object().SetActive(true);
    Step(40);  // 0.67 s
    ASSERT_TRUE(button->IsInteractable());

    button->object().SetActive(false);  // a list of offers applied again
    button->object().SetActive(true);
    EXPECT_TRUE(button->IsInteractable()) << "no new appearance";

    button->object().SetActive(false);
    Step();
    button->object().SetActive(true);
    EXPECT_FALSE(button->IsInteractable()) << "shown again later";
    Step(40);  // 0.67 s
    EXPECT_TRUE(button->IsInteractable());
}

TEST_F(Presses, AClickByCodeIsNoPressAndIsNotHeldBack) {
    button->ignorePressesFor = 0.5f;
    button->object().SetActive(false);
    Step();
    button->object().SetActive(true);
    button->Click();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace vx
