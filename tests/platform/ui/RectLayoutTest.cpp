/*
 * Checks how anchors, offsets, pivots and local transforms turn into rectangles on the screen. The
 * fixture tests build a canvas, a parent and a child in an engine and call Resolve, which is given
 * neither canvas nor screen; other tests pass frames by hand from CanvasFrame into Child, one
 * level at a time. Both ways end in a RectFrame, whose min and max are in its own units and become
 * pixels through ToScreen. Expected pixels count from the bottom left corner, with y upwards.
 * Screen size and insets are set through Context(), outside the engine, so the table loops set
 * them before resolving.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "UiDriver.h"
#include "core/Engine.h"
#include "ui/Canvas.h"
#include "ui/RectLayout.h"
#include "ui/RectTransform.h"

namespace vx {
namespace {

// A canvas, a parent panel and a child element, resolved on different game areas.
class RectLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::UsePhoneScreen();
        canvas = engine.Create("canvas");
        canvas->AddComponent<Canvas>();
        parent = engine.Create("parent", canvas);
        parentRect = parent->AddComponent<RectTransform>();
        child = engine.Create("child", parent);
        childRect = child->AddComponent<RectTransform>();
    }
    // The tests change the screen and the insets through Context(), which is not part of this
    // fixture's engine, so both are put back for whatever runs next.
    void TearDown() override {
        test::UsePhoneScreen();
        Context().SetScreenInsets({});
    }

    Engine engine;
    SceneObject *canvas, *parent, *child;
    RectTransform *parentRect, *childRect;
};

// One way of placing the parent (stretched over the canvas unless the case says otherwise) and
// the child, and where the child's corners land on the game area.
struct Layout {
    const char* name;
    glm::vec2 screen;
    std::function<void(RectTransform& parent, Transform& p, RectTransform& child, Transform& c)>
        place;
    // Where the child's min and max corners land, in pixels, after the parent's and the child's
    // own transforms.
    glm::vec2 screenMin, screenMax;
};

TEST_F(RectLayoutTest, ResolvesFromTheCanvasDown) {
    const glm::vec2 centre{0.5f, 0.5f};
    const std::vector<Layout> cases = {
        {"a fixed box at the centre",
         {720, 1280},
         [&](RectTransform&, Transform&, RectTransform& child, Transform&) {
             child.Place(centre, {0, 0}, {100, 40});
         },
         {310, 620},
         {410, 660}},
        {"a half-size screen halves everything",
         {360, 640},
         [&](RectTransform&, Transform&, RectTransform& child, Transform&) {
             // The canvas stays 720x1280 units and is drawn at half a pixel per unit: the centre
             // lands at (180, 320) and the 100x40 box becomes 50x20 pixels.
             child.Place(centre, {0, 0}, {100, 40});
         },
         {155, 310},
         {205, 330}},
        {"anchors are fractions of the parent, offsets inset",
         {720, 1280},
         [](RectTransform& parent, Transform&, RectTransform& child, Transform&) {
             // The parent was stretched with zero offsets, so pulling its upper anchor to the
             // middle leaves it 0..360 by 0..640. The child's insets then give 10..350 by 20..620.
             parent.anchorMax = {0.5f, 0.5f};
             child.Stretch({10, 20}, {10, 20});
         },
         {10, 20},
         {350, 620}},
        {"the local positions move in canvas units",
         {360, 640},
         [&](RectTransform&, Transform& p, RectTransform& child, Transform& c) {
             // Both moves add up in units before the scale: the centre goes to (360 + 100 + 20,
             // 640 - 200) = (480, 440), which is (240, 220) in pixels, with 25 pixels to each
             // side.
             p.SetLocalPosition({100, -200, 0});
             child.Place(centre, {0, 0}, {100, 100});
             c.SetLocalPosition({20, 0, 0});
         },
         {215, 195},
         {265, 245}},
        {"a parent's scale shrinks its children about its pivot",
         {720, 1280},
         [&](RectTransform& parent, Transform& p, RectTransform& child, Transform&) {
             // The parent's pivot is the canvas origin here, so its scale halves distances from
             // (0, 0): the child's 260..460 by 540..740 becomes 130..230 by 270..370.
             parent.pivot = {0, 0};
             p.SetLocalScale({0.5f, 0.5f, 1});
             child.Place(centre, {0, 0}, {200, 200});
         },
         {130, 270},
         {230, 370}},
        {"a pivot at the corner scales about the corner",
         {720, 1280},
         [](RectTransform&, Transform&, RectTransform& child, Transform& c) {
             // The pivot goes first because Place works out the offsets from it. With the pivot at
             // the corner the box starts at (0, 0) exactly, and scaling it by two leaves that
             // corner where it is.
             child.pivot = {0, 0};
             child.Place({0, 0}, {0, 0}, {100, 50});
             c.SetLocalScale({2, 2, 1});
         },
         {0, 0},
         {200, 100}},
        {"a taller screen grows the canvas; top anchors stay at the top",
         {720, 1440},
         [](RectTransform&, Transform&, RectTransform& child, Transform&) {
             // The scale stays 1 and the canvas becomes 1440 units high, so the top anchor is at
             // 1440 and the box centre 50 below it, at 1390.
             child.Place({0.5f, 1}, {0, -50}, {100, 100});
         },
         {310, 1340},
         {410, 1440}},
    };
    for (const Layout& l : cases) {
        SCOPED_TRACE(l.name);
        Context().SetScreenSize(static_cast<int>(l.screen.x), static_cast<int>(l.screen.y));
        // The objects are shared by all the cases, so each round starts from the same state. The
        // pivot is reset before Place, which depends on it. Rotation is not reset, as no case in
        // the table turns anything; one that did would leak into the next.
        for (RectTransform* r : {parentRect, childRect}) {
            r->pivot = {0.5f, 0.5f};
            r->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
        }
        parentRect->Stretch();
        for (SceneObject* o : {parent, child}) {
            o->transform().SetLocalPosition({0, 0, 0});
            o->transform().SetLocalScale({1, 1, 1});
        }
        l.place(*parentRect, parent->transform(), *childRect, child->transform());

        RectFrame f;
        ASSERT_TRUE(RectLayout::Resolve(*child, f));
        // min and max are carried through the frame's transform one by one, so a and b are the
        // images of two corners rather than a sorted box. They are lower left and upper right here
        // because no case turns or mirrors.
        const glm::vec2 a = f.ToScreen(f.min), b = f.ToScreen(f.max);
        EXPECT_NEAR(a.x, l.screenMin.x, 1e-3f);
        EXPECT_NEAR(a.y, l.screenMin.y, 1e-3f);
        EXPECT_NEAR(b.x, l.screenMax.x, 1e-3f);
        EXPECT_NEAR(b.y, l.screenMax.y, 1e-3f);
        // The inverse map brings the corners back, and the rectangle holds its own centre.
        EXPECT_NEAR(f.FromScreen(b).x, f.max.x, 1e-3f);
        EXPECT_NEAR(f.FromScreen(b).y, f.max.y, 1e-3f);
        EXPECT_TRUE(f.Contains((a + b) * 0.5f));
        // One pixel right of the upper right corner is enough to be outside, whatever the case's
        // scale.
        EXPECT_FALSE(f.Contains(b + glm::vec2(1, 0)));
    }
}

// A tall phone's screen with a notch above, a home indicator below and uneven sides, in
// game-area pixels: top 100, right 20, bottom 60, left 30 at one pixel per canvas unit.
struct SafeLayout {
    const char* name;
    glm::vec2 screen;
    // In the order top, right, bottom, left, and in screen pixels rather than canvas units.
    Insets insets;
    std::function<void(RectTransform& parent, Transform& p, RectTransform& child, Transform& c)>
        place;
    glm::vec2 screenMin, screenMax;
};

// The expected numbers follow one pattern: on an axis where both anchors sit on the same screen
// edge, that edge moves in by its inset; where the anchors spread across the screen, or sit in the
// middle, nothing moves.
TEST_F(RectLayoutTest, AnchoredElementsKeepInsideTheSafeAreaAndBackdropsCoverTheScreen) {
    const glm::vec2 centre{0.5f, 0.5f};
    const glm::vec2 tall{720, 1560};
    const Insets phone{100, 20, 60, 30};
    const std::vector<SafeLayout> cases = {
        {"a corner button moves in from the notch and the side",
         tall,
         phone,
         [](RectTransform&, Transform&, RectTransform& child, Transform&) {
             // The safe corner is (720 - 20, 1560 - 100) = (700, 1460). The centre lies 60 in from
             // it, at (640, 1400), with 50 to each side.
             child.Place({1, 1}, {-60, -60}, {100, 100});
         },
         {590, 1350},
         {690, 1450}},
        {"a bar across the bottom rises over the home indicator, still as wide as the screen",
         tall,
         phone,
         [](RectTransform&, Transform&, RectTransform& child, Transform&) {
             // Vertically both anchors are on the bottom edge, so the bar rises by the 60 pixel
             // inset. Horizontally they spread from 0 to 1, so the side insets of 30 and 20 are
             // left out and the width stays 720.
             child.anchorMin = {0, 0};
             child.anchorMax = {1, 0};
             child.offsetMin = {0, 0};
             child.offsetMax = {0, 120};
         },
         {0, 60},
         {720, 180}},
        {"a backdrop still covers the whole screen",
         tall,
         phone,
         [](RectTransform&, Transform&, RectTransform& child, Transform&) { child.Stretch(); },
         {0, 0},
         {720, 1560}},
        {"a centred box stays where it was",
         tall,
         phone,
         [&](RectTransform&, Transform&, RectTransform& child, Transform&) {
             child.Place(centre, {0, 0}, {100, 40});
         },
         {310, 760},
         {410, 800}},
        {"a button on the left edge keeps off the rounded side",
         tall,
         phone,
         [](RectTransform&, Transform&, RectTransform& child, Transform&) {
             // Only the horizontal anchor is on an edge: x starts from the inset 30, giving the
             // centre 80, while y stays at the middle, 780.
             child.Place({0, 0.5f}, {50, 0}, {100, 100});
         },
         {30, 730},
         {130, 830}},
        {"a top bar keeps below the notch and its icon off the side: the width is the screen's",
         tall,
         phone,
         [](RectTransform& parent, Transform&, RectTransform& child, Transform&) {
             // The bar hangs from the top edge and takes the notch's 100, so it covers y
             // 1260..1460, at full width. Its left edge is still the screen's, so the icon takes
             // the side inset: 30 + 60 = 90 at its centre. Vertically it follows the bar's middle,
             // 1360, with no second inset.
             parent.anchorMin = {0, 1};
             parent.anchorMax = {1, 1};
             parent.offsetMin = {0, -200};
             parent.offsetMax = {0, 0};
             child.Place({0, 0.5f}, {60, 0}, {80, 80});
         },
         {50, 1320},
         {130, 1400}},
        {"what lies inside an anchored strip keeps its place, even out past the edge",
         tall,
         phone,
         [&](RectTransform& parent, Transform&, RectTransform& child, Transform&) {
             // The strip spans x -440..160 and its left edge is not the screen's, so the child
             // takes no inset: its centre is -440 + 50 = -390. Pushing it back into the safe area
             // would break scrolling.
             parent.Place(centre, {-500, 0}, {600, 200});  // a strip scrolled to the left
             child.Place({0, 0.5f}, {50, 0}, {100, 100});
         },
         {-440, 730},
         {-340, 830}},
        {"sliding a panel moves what it holds, it does not lay it out again",
         tall,
         phone,
         [](RectTransform&, Transform& p, RectTransform& child, Transform&) {
             // The inset comes from the panel's laid out place, which still covers the screen, and
             // the local move is applied afterwards. The top anchor is 1560 - 100 = 1460, the box
             // is 1360..1460, and sliding by -300 gives 1060..1160.
             p.SetLocalPosition({0, -300, 0});
             child.Place({0.5f, 1}, {0, -50}, {100, 100});
         },
         {310, 1060},
         {410, 1160}},
        {"insets are pixels: at one and a half pixels a unit they are two thirds as many units",
         {1080, 2340},
         {150, 30, 90, 45},
         [](RectTransform&, Transform&, RectTransform& child, Transform&) {
             // At 1.5 pixels per unit the top inset is 150 / 1.5 = 100 units and the right one 30
             // / 1.5 = 20. In units the box is thus the first case's, 590..690 by 1350..1450, and
             // every corner is multiplied by 1.5.
             child.Place({1, 1}, {-60, -60}, {100, 100});
         },
         {885, 2025},
         {1035, 2175}},
        {"insets that meet leave a line across the middle",
         {720, 1280},
         {1000, 0, 1000, 0},
         [](RectTransform&, Transform&, RectTransform& child, Transform&) {
             // The insets add up to more than the 1280 pixels of height, so the safe bottom, 1000,
             // would lie above the safe top, 280. Both settle at the middle, 640, and the box
             // hangs below that line, 540..640.
             child.Place({0.5f, 1}, {0, -50}, {100, 100});
         },
         {310, 540},
         {410, 640}},
    };
    for (const SafeLayout& l : cases) {
        SCOPED_TRACE(l.name);
        Context().SetScreenSize(static_cast<int>(l.screen.x), static_cast<int>(l.screen.y));
        Context().SetScreenInsets(l.insets);
        for (RectTransform* r : {parentRect, childRect}) {
            r->pivot = {0.5f, 0.5f};
            r->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
        }
        parentRect->Stretch();
        // Only positions are reset, as no case in this table sets a scale or an angle. A new case
        // that does so needs the reset here too.
        for (SceneObject* o : {parent, child}) o->transform().SetLocalPosition({0, 0, 0});
        l.place(*parentRect, parent->transform(), *childRect, child->transform());

        RectFrame f;
        ASSERT_TRUE(RectLayout::Resolve(*child, f));
        const glm::vec2 a = f.ToScreen(f.min), b = f.ToScreen(f.max);
        EXPECT_NEAR(a.x, l.screenMin.x, 1e-3f);
        EXPECT_NEAR(a.y, l.screenMin.y, 1e-3f);
        EXPECT_NEAR(b.x, l.screenMax.x, 1e-3f);
        EXPECT_NEAR(b.y, l.screenMax.y, 1e-3f);
    }
}

TEST_F(RectLayoutTest, ContainsFollowsATurnAndIgnoresACollapsedElement) {
    // The bar covers x 260..460 and y 630..650, so a point 90 to the right is inside and one 80
    // above is not. Turned upright it covers x 350..370 and y 540..740, and the two answers swap.
    childRect->Place({0.5f, 0.5f}, {0, 0}, {200, 20});  // a bar across the centre (360, 640)
    RectFrame f;
    ASSERT_TRUE(RectLayout::Resolve(*child, f));
    EXPECT_TRUE(f.Contains({450, 640}));
    EXPECT_FALSE(f.Contains({360, 720}));

    child->transform().SetLocalEulerAngles({0, 0, 90});  // now it stands upright
    ASSERT_TRUE(RectLayout::Resolve(*child, f));
    EXPECT_FALSE(f.Contains({450, 640}));
    EXPECT_TRUE(f.Contains({360, 720}));

    child->transform().SetLocalScale({0, 0, 0});  // a closed pop-up box
    // Resolving still succeeds with a zero scale. The frame then has no area, so even its own
    // centre must not count as inside.
    ASSERT_TRUE(RectLayout::Resolve(*child, f));
    EXPECT_FALSE(f.Contains({360, 640}));
}

TEST_F(RectLayoutTest, OnlyObjectsUnderACanvasResolve) {
    SceneObject* loose = engine.Create("loose");
    loose->AddComponent<RectTransform>();
    RectFrame f;
    // Resolving needs a canvas on the object or above it; without one the result is false, and f
    // should not be read.
    EXPECT_FALSE(RectLayout::Resolve(*loose, f));
    EXPECT_TRUE(RectLayout::Resolve(*canvas, f));
    EXPECT_EQ(f.size(), glm::vec2(720, 1280));  // the canvas's own rect transform is not used
}

TEST(RectTransform, SetAnchoredPositionMovesWithoutResizing) {
    Engine engine;
    auto* r = engine.Create("r")->AddComponent<RectTransform>();
    r->pivot = {0, 1};
    r->Place({0.5f, 0.5f}, {10, 20}, {100, 40});
    r->SetAnchoredPosition({-30, 5});
    EXPECT_EQ(r->anchoredPosition(), glm::vec2(-30, 5));
    EXPECT_EQ(r->sizeDelta(), glm::vec2(100, 40));
    // The lower left offset is the anchored position minus pivot times size: (-30 - 0 * 100, 5 - 1
    // * 40). Moving therefore shifts both offsets and keeps their difference, which is the size.
    EXPECT_EQ(r->offsetMin, glm::vec2(-30, -35));
}

// The canvas stands alone, without an engine, because CanvasFrame takes the screen as an argument.
// The last case has the reference width but more height: the scale stays 1 and the extra 160
// pixels become canvas units.
TEST(RectLayout, CanvasScalesItsReferenceToTheScreenAndCoversIt) {
    Canvas canvas;
    struct Case {
        glm::vec2 screen;
        float scale;
        glm::vec2 size;  // canvas units
    };
    for (const Case& c : {Case{{720, 1280}, 1, {720, 1280}}, Case{{360, 640}, 0.5f, {720, 1280}},
                          Case{{1440, 2560}, 2, {720, 1280}}, Case{{720, 1440}, 1, {720, 1440}}}) {
        const RectFrame f = RectLayout::CanvasFrame(canvas, c.screen);
        EXPECT_FLOAT_EQ(f.canvasScale, c.scale);
        EXPECT_EQ(f.size(), c.size);
        // Exact comparison works here because the scales are powers of two, which lose nothing in
        // floating point.
        EXPECT_EQ(f.ToScreen(f.max), c.screen);
    }
}

// Rectangles on the 720x1280 reference canvas drawn at 360x640 (half a pixel per unit).
struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax, pivot;
    glm::vec3 position, scale, euler;
    // These are the drawn places of the frame's min and max, so under a turn the first may be the
    // larger one.
    glm::vec2 screenMin, screenMax;  // corners of the drawn rectangle, game pixels
};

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
    o->transform().SetLocalPosition(c.position);
    o->transform().SetLocalScale(c.scale);
    o->transform().SetLocalEulerAngles(c.euler);
    Canvas canvas;
    // The element has no canvas above it; the frame of the canvas is handed over as its parent's
    // instead. This tests Child alone, without the search Resolve has to do.
    const RectFrame f =
        RectLayout::Child(RectLayout::CanvasFrame(canvas, {360, 640}), r, o->transform());
    const glm::vec2 a = f.ToScreen(f.min), b = f.ToScreen(f.max);
    EXPECT_NEAR(a.x, c.screenMin.x, 1e-3f);
    EXPECT_NEAR(a.y, c.screenMin.y, 1e-3f);
    EXPECT_NEAR(b.x, c.screenMax.x, 1e-3f);
    EXPECT_NEAR(b.y, c.screenMax.y, 1e-3f);
}

// In "Moved" the anchor is at (360, 0) units, so the box is 260..460 by 0..100, then 300..500 by
// 60..160 after the move, and half of that in pixels. In "TurnedHalfAround" the pivot stays at
// (180, 320) and the max corner swings to the lower left, hence (130, 295). The lambda at the end
// turns each name into part of the test's name, so names must be unique and hold only letters,
// digits or underscores.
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
    // The move happens after layout and carries the children along: the panel is now at x
    // 260..660.
    parent->transform().SetLocalPosition({100, 0, 0});
    SceneObject* child = engine.Create("button", parent);
    RectTransform* cr = child->AddComponent<RectTransform>();
    // The first pair insets the left and bottom edges, the second the right and top: 260 + 10 =
    // 270, 660 - 200 = 460, 540 + 10 = 550 and 740 - 10 = 730.
    cr->Stretch({10, 10}, {200, 10});  // the parent's left part
    Canvas canvas;
    const RectFrame root = RectLayout::CanvasFrame(canvas, {720, 1280});
    // Frames are made from the top down, each from its parent's, so the button gets the panel's
    // move only through p. Passing root instead would lay it out against the whole canvas.
    const RectFrame p = RectLayout::Child(root, pr, parent->transform());
    const RectFrame c = RectLayout::Child(p, cr, child->transform());
    EXPECT_EQ(c.ToScreen(c.min), glm::vec2(270, 550));
    EXPECT_EQ(c.ToScreen(c.max), glm::vec2(460, 730));

    // Without a rect transform an element fills its parent.
    SceneObject* plain = engine.Create("plain", parent);
    // A null rect transform is allowed and stands for a full stretch, so this frame has the
    // panel's own corners.
    const RectFrame q = RectLayout::Child(p, nullptr, plain->transform());
    EXPECT_EQ(q.ToScreen(q.min), glm::vec2(260, 540));
    EXPECT_EQ(q.ToScreen(q.max), glm::vec2(660, 740));
}

}  // namespace
}  // namespace vx
