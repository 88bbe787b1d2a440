/*
 * Checks how interface rectangles are resolved from anchors, offsets, pivot and transform to
 * pixels on the screen. CanvasFrame makes the outermost frame from the screen size, Child derives
 * an element's frame from that of its parent, and ToScreen maps a point of a frame to pixels. A
 * nested element is therefore laid out from the outside in, with each result passed to the next
 * call. Positions have y pointing up from the bottom left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
#include "ui/Canvas.h"
#include "ui/RectLayout.h"
#include "ui/RectTransform.h"

namespace vx {
namespace {

TEST(RectLayout, CanvasScalesItsReferenceToTheScreenAndCoversIt) {
    Canvas canvas;
    struct Case {
        glm::vec2 screen;
        float scale;
        glm::vec2 size;  // canvas units
    };
    // The first three screens have the shape of the reference, so only the scale changes. At
    // 720x1440 the width ratio is 1 and the height ratio 1.125: the scale stays 1 and the canvas
    // grows to 1440 units high, so that it still covers the screen.
    for (const Case& c : {Case{{720, 1280}, 1, {720, 1280}}, Case{{360, 640}, 0.5f, {720, 1280}},
                          Case{{1440, 2560}, 2, {720, 1280}}, Case{{720, 1440}, 1, {720, 1440}}}) {
        const RectFrame f = RectLayout::CanvasFrame(canvas, c.screen);
        EXPECT_FLOAT_EQ(f.canvasScale, c.scale);
        EXPECT_EQ(f.size(), c.size);
        // The upper corner of the canvas must land exactly on that of the screen, which ties scale
        // and size together.
        EXPECT_EQ(f.ToScreen(f.max), c.screen);
    }
}

// Rectangles on the 720x1280 reference canvas drawn at 360x640 (half a pixel per unit).
struct RectCase {
    const char* name;
    // Anchors are fractions of the parent's size, and the offsets are added to them in canvas
    // units. The pivot is a fraction of the element's own rectangle and is the point that scale
    // and rotation leave in place.
    glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax, pivot;
    glm::vec3 position, scale, euler;
    glm::vec2 screenMin, screenMax;  // corners of the drawn rectangle, game pixels
};

// Carries no state of its own. Each case builds its own engine, element and canvas in the test
// body.
class RectLayoutRects : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectLayoutRects, ResolvesToScreenRectangle) {
    const RectCase c = GetParam();
    Engine engine;
    SceneObject* o = engine.Create("element");
    RectTransform* r = o->AddComponent<RectTransform>();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->offsetMin = c.offsetMin;
    r->offsetMax = c.offsetMax;
    r->pivot = c.pivot;
    // The local position is added to the place that anchors and offsets give, so zero means no
    // shift.
    o->transform().SetLocalPosition(c.position);
    o->transform().SetLocalScale(c.scale);
    o->transform().SetLocalEulerAngles(c.euler);
    Canvas canvas;
    // The canvas is resolved first, because Child needs the frame of the parent to turn the
    // anchors into units.
    const RectFrame f =
        RectLayout::Child(RectLayout::CanvasFrame(canvas, {360, 640}), r, o->transform());
    // These are the element's own corners after its transform, not a sorted box. After a half turn
    // the min corner therefore lies above and to the right of the max corner.
    const glm::vec2 a = f.ToScreen(f.min), b = f.ToScreen(f.max);
    EXPECT_NEAR(a.x, c.screenMin.x, 1e-3f);
    EXPECT_NEAR(a.y, c.screenMin.y, 1e-3f);
    EXPECT_NEAR(b.x, c.screenMax.x, 1e-3f);
    EXPECT_NEAR(b.y, c.screenMax.y, 1e-3f);
}

// Worked in canvas units and then halved. TopLeftCorner starts at y = 1280 - 110 = 1170, drawn at
// 585. Moved starts at x = 360 - 100 + 40 = 300, drawn at 150. ScaledAboutBottomPivot keeps x =
// 360 in place and doubles the 100 units on each side, so it runs from 160 to 560, drawn at 80 to
// 280. TurnedHalfAround swings its far corner from (100, 50) to (-100, -50) about the centre,
// giving (260, 590), drawn at (130, 295).
INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutRects,
                         ::testing::Values(RectCase{"Centred",
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {-50, -50},
                                                    {50, 50},
                                                    {0.5f, 0.5f},
                                                    {0, 0, 0},
                                                    {1, 1, 1},
                                                    {0, 0, 0},
                                                    {155, 295},
                                                    {205, 345}},
                                           RectCase{"TopLeftCorner",
                                                    {0, 1},
                                                    {0, 1},
                                                    {10, -110},
                                                    {210, -10},
                                                    {0.5f, 0.5f},
                                                    {0, 0, 0},
                                                    {1, 1, 1},
                                                    {0, 0, 0},
                                                    {5, 585},
                                                    {105, 635}},
                                           RectCase{"Stretched",
                                                    {0, 0},
                                                    {1, 1},
                                                    {20, 40},
                                                    {-20, -40},
                                                    {0.5f, 0.5f},
                                                    {0, 0, 0},
                                                    {1, 1, 1},
                                                    {0, 0, 0},
                                                    {10, 20},
                                                    {350, 620}},
                                           RectCase{"Moved",
                                                    {0.5f, 0},
                                                    {0.5f, 0},
                                                    {-100, 0},
                                                    {100, 100},
                                                    {0.5f, 0},
                                                    {40, 60, 0},
                                                    {1, 1, 1},
                                                    {0, 0, 0},
                                                    {150, 30},
                                                    {250, 80}},
                                           RectCase{"ScaledAboutBottomPivot",
                                                    {0.5f, 0},
                                                    {0.5f, 0},
                                                    {-100, 0},
                                                    {100, 100},
                                                    {0.5f, 0},
                                                    {0, 0, 0},
                                                    {2, 2, 1},
                                                    {0, 0, 0},
                                                    {80, 0},
                                                    {280, 100}},
                                           RectCase{"ScaledAboutCornerPivot",
                                                    {0, 0},
                                                    {0, 0},
                                                    {0, 0},
                                                    {100, 100},
                                                    {0, 0},
                                                    {0, 0, 0},
                                                    {0.5f, 3, 1},
                                                    {0, 0, 0},
                                                    {0, 0},
                                                    {25, 150}},
                                           RectCase{"TurnedHalfAround",
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {0, 0},
                                                    {100, 50},
                                                    {0, 0},
                                                    {0, 0, 0},
                                                    {1, 1, 1},
                                                    {0, 0, 180},
                                                    {180, 320},
                                                    {130, 295}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectLayout, ChildrenLayOutInsideTheirParentAndFollowItsTransform) {
    Engine engine;
    SceneObject* parent = engine.Create("panel");
    RectTransform* pr = parent->AddComponent<RectTransform>();
    pr->Place({0.5f, 0.5f}, {0, 0}, {400, 200});  // canvas 160..560 x 540..740
    // Shifts the panel to 260..660 in x. The child is not moved itself, so its expected place
    // shows whether it follows the parent.
    parent->transform().SetLocalPosition({100, 0, 0});
    SceneObject* child = engine.Create("button", parent);
    RectTransform* cr = child->AddComponent<RectTransform>();
    // The arguments are the insets at the lower left and the upper right. In x that gives 260 + 10
    // = 270 to 660 - 200 = 460, and in y 540 + 10 = 550 to 740 - 10 = 730.
    cr->Stretch({10, 10}, {200, 10});  // the parent's left part
    Canvas canvas;
    // The screen equals the reference size, so the scale is 1 and canvas units can be compared
    // with pixels directly.
    const RectFrame root = RectLayout::CanvasFrame(canvas, {720, 1280});
    const RectFrame p = RectLayout::Child(root, pr, parent->transform());
    // Takes the panel's frame and not the root, which is how the panel's shift reaches the button.
    const RectFrame c = RectLayout::Child(p, cr, child->transform());
    EXPECT_EQ(c.ToScreen(c.min), glm::vec2(270, 550));
    EXPECT_EQ(c.ToScreen(c.max), glm::vec2(460, 730));

    // Without a rect transform an element fills its parent.
    SceneObject* plain = engine.Create("plain", parent);
    // A null rect transform is a valid argument here. The result is the whole panel, with its
    // shift: 260..660 by 540..740.
    const RectFrame q = RectLayout::Child(p, nullptr, plain->transform());
    EXPECT_EQ(q.ToScreen(q.min), glm::vec2(260, 540));
    EXPECT_EQ(q.ToScreen(q.max), glm::vec2(660, 740));
}

}  // namespace
}  // namespace vx
