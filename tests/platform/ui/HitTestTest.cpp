/*
 * Checks which pictures lie under a screen point and in what order, by laying out boxes on
 * canvases and comparing the hits with a list written by hand. Hits come front to back, so an
 * expected list reads as the draw order reversed. The last test ties drawing to pressing: it
 * builds the draw list for several screens and presses at the frames found there, which needs the
 * screen size and insets set in Context() before both steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "render/DrawList.h"
#include "ui/DrawListBuilder.h"
#include "ui/GraphicRaycaster.h"

namespace vx {
namespace {

class HitTest : public test::UiTestScene {
  protected:
    std::vector<Graphic*> All(glm::vec2 at) {
        std::vector<Graphic*> hits;
        GraphicRaycaster::RaycastAll(*engine, at, hits);
        return hits;
    }
};

TEST_F(HitTest, HitsComeTopmostFirstInDrawOrder) {
    Image* back = Box("back", canvas, {0, 0}, {400, 400});
    Image* child = Box("child", &back->object(), {0, 0}, {100, 100});
    Image* later = Box("later", canvas, {40, 0}, {100, 100});
    Box("decoration", canvas, {0, 0}, {600, 600}, /*raycastTarget=*/false);
    Image* hidden = Box("hidden", canvas, {0, 0}, {50, 50});
    hidden->object().SetActive(false);
    Image* off = Box("off", canvas, {0, 0}, {50, 50});
    off->SetEnabled(false);

    // Half sizes give the spans around the centre: back -200..200, child -50..50, later -10..90.
    // So x = 20 meets all three, and the next two probes drop later, then child as well. The
    // inactive and the disabled box also cover x = 20 and must not appear.
    EXPECT_EQ(All(Centre() + glm::vec2(20, 0)), (std::vector<Graphic*>{later, child, back}));
    EXPECT_EQ(All(Centre() + glm::vec2(-40, 0)), (std::vector<Graphic*>{child, back}));
    EXPECT_EQ(All(Centre() + glm::vec2(-150, 0)), (std::vector<Graphic*>{back}));
    EXPECT_TRUE(All(Centre() + glm::vec2(250, 0)).empty());  // only the decoration is there
}

TEST_F(HitTest, CanvasesStackBySortingOrderThenByCreation) {
    SceneObject* top = MakeCanvas("top", 10);
    SceneObject* same = MakeCanvas("same", 0);  // made after `canvas`, same order: above it
    Image* a = Box("a", canvas, {0, 0}, {100, 100});
    Image* b = Box("b", top, {0, 0}, {100, 100});
    Image* c = Box("c", same, {0, 0}, {100, 100});
    SceneObject* nestedCanvas = engine->Create("nested", &a->object());
    nestedCanvas->AddComponent<Canvas>()->sortingOrder = 99;  // drawn inside its parent's tree
    Image* n = Box("n", nestedCanvas, {0, 0}, {20, 20});

    // b leads by its order 10. The nested canvas's 99 does not compete with it: n takes its place
    // in the tree of a, ahead of a because a child is drawn over its parent.
    EXPECT_EQ(All(Centre()), (std::vector<Graphic*>{b, c, n, a}));
    EXPECT_EQ(GraphicRaycaster::Topmost(*engine, Centre()), b);

    std::vector<Graphic*> one;
    GraphicRaycaster::Raycast(*canvas->GetComponent<Canvas>(), Centre(), one);
    EXPECT_EQ(one, (std::vector<Graphic*>{n, a}));

    top->SetActive(false);
    engine->Destroy(&c->object());  // going at the end of the frame: already out of reach
    EXPECT_EQ(All(Centre()), (std::vector<Graphic*>{n, a}));
}

// Whatever the screen's shape and its safe area, a press at the middle of a picture as it is
// drawn hits that picture, and it is drawn inside the safe area.
TEST_F(HitTest, APressHitsWhatIsDrawnUnderItOnEveryShapeAndSafeArea) {
    struct Case {
        glm::ivec2 screen;
        Insets insets;
    };
    Image* corner = Box("corner", canvas, {0, 0}, {100, 100});
    // With the pivot in the middle, the centre sits 60 units in and the half size is 50, which
    // leaves a gap of 10 units to the safe corner, or 15 pixels at 1080 wide. The probe 2 pixels
    // beyond the box falls in that gap.
    corner->object().GetComponent<RectTransform>()->Place({1, 1}, {-60, -60}, {100, 100});
    Image* foot = Box("foot", canvas, {0, 0}, {100, 100});
    foot->object().GetComponent<RectTransform>()->Place({0, 0}, {60, 60}, {100, 100});
    for (const Case& c :
         {Case{{720, 1280}, {}}, Case{{1080, 2340}, {}}, Case{{1080, 2340}, {110, 0, 70, 0}},
          Case{{1170, 2532}, {141, 0, 102, 0}}, Case{{1170, 2532}, {141, 30, 102, 45}}}) {
        SCOPED_TRACE(testing::Message()
                     << c.screen.x << "x" << c.screen.y << " insets " << c.insets.top << ","
                     << c.insets.right << "," << c.insets.bottom << "," << c.insets.left);
        Context().SetScreenSize(c.screen.x, c.screen.y);
        Context().SetScreenInsets(c.insets);
        DrawList list;
        DrawListBuilder().Build(*engine, glm::vec2(c.screen), list);
        int drawn = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const DrawItem& item = list[i];
            if (item.source != corner && item.source != foot) continue;
            ++drawn;
            const glm::vec2 lo = item.frame.ToScreen(item.frame.min);
            const glm::vec2 hi = item.frame.ToScreen(item.frame.max);
            // Screen y grows upwards, so the bottom inset bounds lo and the top inset bounds hi.
            EXPECT_GE(lo.x, c.insets.left - 0.01f);
            EXPECT_GE(lo.y, c.insets.bottom - 0.01f);
            EXPECT_LE(hi.x, c.screen.x - c.insets.right + 0.01f);
            EXPECT_LE(hi.y, c.screen.y - c.insets.top + 0.01f);
            EXPECT_EQ(GraphicRaycaster::Topmost(*engine, (lo + hi) * 0.5f), item.source);
            // Just outside it, towards the nearer corner of the screen, is nothing.
            const glm::vec2 beyond = item.source == corner ? hi + glm::vec2(2) : lo - glm::vec2(2);
            EXPECT_EQ(GraphicRaycaster::Topmost(*engine, beyond), nullptr);
        }
        // Without this count the loop would pass even if neither box had been drawn.
        EXPECT_EQ(drawn, 2);
    }
    Context().SetScreenInsets({});
}

}  // namespace
}  // namespace vx
