#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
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

    EXPECT_EQ(All(Centre()), (std::vector<Graphic*>{b, c, n, a}));
    EXPECT_EQ(GraphicRaycaster::Topmost(*engine, Centre()), b);

    std::vector<Graphic*> one;
    GraphicRaycaster::Raycast(*canvas->GetComponent<Canvas>(), Centre(), one);
    EXPECT_EQ(one, (std::vector<Graphic*>{n, a}));

    top->SetActive(false);
    engine->Destroy(&c->object());  // going at the end of the frame: already out of reach
    EXPECT_EQ(All(Centre()), (std::vector<Graphic*>{n, a}));
}

}  // namespace
}  // namespace vx
