#include <gtest/gtest.h>

#include <vector>

#include "screens/Tutorial.h"
#include "screens/UI.h"
#include "support/GameFixture.h"

namespace {

// The object of whoever starts the fade-out (the player, the flow controller).
class CallerHost : public vx::ComponentOf<CallerHost> {};

// A hint with three texts and two images; `Graphic` is what both have in common: a colour.
class TutorialScene : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        hintObj = engine->Create("tutorial");
        hint = hintObj->AddComponent<Tutorial>();
        for (int i = 0; i < 3; ++i) {
            auto* t = engine->Create("text", hintObj)->AddComponent<vx::Text>();
            t->color = vx::Color(0.2f, 0.4f, 0.6f, 1);
            hint->texts.emplace_back(t);
            parts.push_back(t);
        }
        for (int i = 0; i < 2; ++i) {
            auto* im = engine->Create("image", hintObj)->AddComponent<vx::Image>();
            im->color = vx::Color(0.9f, 0.8f, 0.7f, 1);
            hint->images.emplace_back(im);
            parts.push_back(im);
        }
        hintObj->SetActive(false);
        caller = engine->Create("player")->AddComponent<CallerHost>();
    }

    // The frame (counted from now) in which each part's alpha first passes `passed`.
    template <class Passed>
    std::vector<int> FramesWhenChanged(Passed passed, int frames) {
        std::vector<int> when(parts.size(), -1);
        for (int f = 1; f <= frames; ++f) {
            Step();
            for (size_t i = 0; i < parts.size(); ++i)
                if (when[i] < 0 && passed(parts[i]->color.a)) when[i] = f;
        }
        return when;
    }

    vx::SceneObject* hintObj = nullptr;
    Tutorial* hint = nullptr;
    std::vector<vx::Graphic*> parts;  // texts first, then images
    CallerHost* caller = nullptr;
};

TEST_F(TutorialScene, ShowFadesThePartsInOnConsecutiveFramesTextsFirst) {
    hint->Show();
    EXPECT_TRUE(hintObj->activeSelf());
    for (vx::Graphic* p : parts) EXPECT_EQ(p->color.a, 0);
    EXPECT_FLOAT_EQ(parts[0]->color.r, 0.2f);  // colours kept

    const std::vector<int> when = FramesWhenChanged([](float a) { return a > 0; }, 60);
    for (size_t i = 1; i < when.size(); ++i) EXPECT_EQ(when[i], when[0] + static_cast<int>(i));
    for (vx::Graphic* p : parts) EXPECT_GE(p->color.a, 1);  // fully drawn, beyond the fade
    EXPECT_FLOAT_EQ(parts[4]->color.b, 0.7f);
}

TEST_F(TutorialScene, HideFadesTheSameWayAndLeavesTheHintActive) {
    hintObj->SetActive(true);
    caller->Start(hint->Hide());
    const std::vector<int> when = FramesWhenChanged([](float a) { return a < 1; }, 60);
    for (size_t i = 1; i < when.size(); ++i) EXPECT_EQ(when[i], when[0] + static_cast<int>(i));
    for (vx::Graphic* p : parts) EXPECT_LE(p->color.a, 0);
    EXPECT_TRUE(hintObj->activeSelf());
}

TEST_F(TutorialScene, TheFadesRunOnTheScreenManagerNotOnTheHint) {
    UI* ui = engine->Create("ui")->AddComponent<UI>();
    ASSERT_EQ(UI::Instance.get(), ui);
    hint->Show();
    Step();                     // texts 0 and 1 are fading
    hintObj->SetActive(false);  // ends Showing, not the fades it has started
    Step(30);
    EXPECT_GE(parts[0]->color.a, 1);
    EXPECT_GE(parts[1]->color.a, 1);
    EXPECT_EQ(parts[2]->color.a, 0);
}

TEST_F(TutorialScene, WithNoPartsShowOnlyActivatesAndTheSequencesEndAtOnce) {
    hint->texts.clear();
    hint->images.clear();
    hint->Show();
    EXPECT_TRUE(hintObj->activeSelf());
    EXPECT_EQ(engine->scheduler().ActiveCount(), 0u);
    EXPECT_FALSE(caller->Start(hint->Hide()).running());
    EXPECT_FALSE(hint->Start(hint->Showing()).running());
}

}  // namespace
