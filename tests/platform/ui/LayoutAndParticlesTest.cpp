/*
 * Runs a row layout and a picture burst through frames of a UI scene and checks positions and
 * visibility. The layout is called once directly and then left to the frame step; the burst is
 * followed from hidden, through a frozen clock and its flight, back to hidden.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "UiTestScene.h"
#include "core/Time.h"
#include "ui/HorizontalLayoutGroup.h"
#include "ui/UIParticleSystem.h"

namespace vx {
namespace {

class RowAndBurst : public test::UiTestScene {};

TEST_F(RowAndBurst, ARowCentresItsShownChildrenWithoutGaps) {
    Image* row = Box("row", canvas, {0, 0}, {700, 100});
    auto* layout = row->object().AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 20;
    std::vector<Image*> items;
    for (float w : {100.0f, 200.0f, 60.0f})
        items.push_back(Box("item", &row->object(), {0, 30}, {w, 50}));
    auto x = [](Image* i) { return i->object().GetComponent<RectTransform>()->anchoredPosition(); };

    layout->Arrange();
    // The row starts at -200, half its width left of the middle, so the centres are -200 + 50 =
    // -150, -200 + 120 + 100 = 20 and -200 + 340 + 30 = 170. Each y keeps its 30.
    EXPECT_EQ(x(items[0]), glm::vec2(-150, 30));  // 100 + 20 + 200 + 20 + 60 = 400 wide
    EXPECT_EQ(x(items[1]), glm::vec2(20, 30));
    EXPECT_EQ(x(items[2]), glm::vec2(170, 30));

    items[1]->object().SetActive(false);
    Step();  // arranged after the frame's updates
    // Now 100 + 20 + 60 = 180 wide, starting at -90: the hidden child takes neither width nor
    // spacing.
    EXPECT_EQ(x(items[0]), glm::vec2(-40, 30));
    EXPECT_EQ(x(items[2]), glm::vec2(60, 30));
}

TEST_F(RowAndBurst, ABurstFliesItsPicturesOutAndHidesThemAgain) {
    SceneObject* burst = engine->Create("burst", canvas);
    auto* ps = burst->AddComponent<UIParticleSystem>();
    for (int i = 0; i < 4; ++i) ps->particles.emplace_back(Box("coin", burst, {0, 0}, {30, 30}));
    ps->startLifetime = 0.5f;
    burst->SetActive(false);  // the pictures hide while nothing flies
    burst->SetActive(true);
    for (const auto& p : ps->particles) EXPECT_FALSE(p->object().activeSelf());

    ps->Play();
    Time::SetTimeScale(0);
    // Thirty frames of about 1/60 s would use up the 0.5 s lifetime if the burst ran on real time.
    Step(30);
    for (const auto& p : ps->particles) {
        EXPECT_TRUE(p->object().activeSelf());
        EXPECT_EQ(p->transform().localPosition(), glm::vec3(0)) << "frozen with the game clock";
    }
    Time::SetTimeScale(1);
    Step(6);
    for (const auto& p : ps->particles)
        EXPECT_GT(glm::length(glm::vec2(p->transform().localPosition())), 20);
    EXPECT_TRUE(ps->isPlaying());
    Step(30);
    EXPECT_TRUE(ps->isStopped());
    for (const auto& p : ps->particles) EXPECT_FALSE(p->object().activeSelf());
}

}  // namespace
}  // namespace vx
