// The pixels two draw lists can differ in, worked out without a GPU on lists made by hand: a
// 400x800 screen, UI rectangles in pixels, and a camera at -10 on z looking at the origin.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render/FrameDamage.h"
#include "render/Mesh.h"
#include "support/DrawItems.h"

namespace vx {

// For the test's messages: found by lookup in the rectangle's own namespace.
void PrintTo(const FrameDamage::Rect& r, std::ostream* os) {
    *os << "[" << r.x0 << ", " << r.y0 << " .. " << r.x1 << ", " << r.y1 << ")";
}

namespace {

using Rect = FrameDamage::Rect;

std::string Str(const Rect& r) {
    return ::testing::PrintToString(r);
}

bool Covers(const Rect& outer, const Rect& inner) {
    return inner.empty() || (outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
                             outer.y1 >= inner.y1);
}

constexpr int kW = 400, kH = 800;
const Rect kAll{0, 0, kW, kH};

using test::Quad;

class Damage : public ::testing::Test {
  protected:
    void SetUp() override {
        cube = Mesh::Cube();
        view = glm::perspective(glm::radians(60.0f), kW / static_cast<float>(kH), 0.3f, 100.0f) *
               glm::lookAt(glm::vec3(0, 0, -10), glm::vec3(0), glm::vec3(0, 1, 0));
    }

    DrawItem Cube(glm::vec3 at) {
        DrawItem it;
        it.kind = DrawKind::Mesh;
        it.mesh = &cube;
        it.model = glm::translate(glm::mat4(1), at);
        return it;
    }

    // The list of `items` under the camera `viewProj` (the default view unless given).
    Rect Compare(const std::vector<DrawItem>& items, const glm::mat4* viewProj = nullptr) {
        list.Clear();
        list.screen = glm::vec2(kW, kH);
        list.view.present = true;
        list.view.viewProj = viewProj ? *viewProj : view;
        for (const DrawItem& it : items) list.Add(it);
        list.Seal();
        return damage.Compare(list);
    }

    std::shared_ptr<Mesh> cube;
    glm::mat4 view{1};
    DrawList list;
    FrameDamage damage;
};

TEST_F(Damage, NothingKnownOrTheViewChangedIsTheWholeScreen) {
    const std::vector<DrawItem> items = {Quad({0, 0}, {400, 800}), Quad({10, 10}, {50, 50})};
    EXPECT_EQ(Compare(items), kAll) << "nothing drawn before";
    EXPECT_TRUE(damage.full());
    EXPECT_TRUE(Compare(items).empty());
    EXPECT_FALSE(damage.full());
    const glm::mat4 moved = glm::translate(view, glm::vec3(0.1f, 0, 0));
    EXPECT_EQ(Compare(items, &moved), kAll) << "the camera moved";
    EXPECT_TRUE(Compare(items, &moved).empty());
    damage.Forget();
    EXPECT_EQ(Compare(items, &moved), kAll) << "forgotten";
}

// A change to one item of a few damages that item's old and new pixels and nothing else,
// whether it changes in place, appears or goes, at the start, middle or end of the list.
TEST_F(Damage, OneChangedItemDamagesItsOldAndNewPixels) {
    const DrawItem back = Quad({0, 0}, {400, 800});
    const DrawItem a = Quad({10, 10}, {50, 50});
    const DrawItem b = Quad({100, 300}, {140, 340});
    const DrawItem c = Quad({300, 700}, {340, 740});
    DrawItem bMoved = b;
    bMoved.frame.min += glm::vec2(60, 100);
    bMoved.frame.max += glm::vec2(60, 100);
    DrawItem bTinted = b;
    bTinted.color = Color(1, 0, 0, 1);
    struct Case {
        const char* name;
        std::vector<DrawItem> before, after;
        Rect must;    // pixels the damage must hold
        Rect within;  // and never reach past
    };
    const Rect bPx{100, 300, 140, 340}, bMovedPx{160, 400, 200, 440};
    const Rect aPx{10, 10, 50, 50}, cPx{300, 700, 340, 740};
    const auto around = [](Rect r) { return Rect{r.x0 - 5, r.y0 - 5, r.x1 + 5, r.y1 + 5}; };
    const auto join = [](Rect r, Rect s) {
        r.Add(s);
        return r;
    };
    const auto both = [&](Rect r, Rect s) { return around(join(r, s)); };
    const Case cases[] = {
        {"tinted", {back, a, b, c}, {back, a, bTinted, c}, bPx, around(bPx)},
        {"moved", {back, a, b, c}, {back, a, bMoved, c}, join(bPx, bMovedPx), both(bPx, bMovedPx)},
        {"appears in the middle", {back, a, c}, {back, a, b, c}, bPx, around(bPx)},
        {"goes from the middle", {back, a, b, c}, {back, a, c}, bPx, around(bPx)},
        {"appears first", {a, c}, {b, a, c}, bPx, around(bPx)},
        {"goes last", {a, b, c}, {a, b}, cPx, around(cPx)},
        {"two appear apart", {back, b}, {back, a, b, c}, join(aPx, cPx), both(aPx, cPx)},
    };
    for (const Case& k : cases) {
        damage.Forget();
        Compare(k.before);
        const Rect d = Compare(k.after);
        EXPECT_FALSE(damage.full()) << k.name;
        EXPECT_TRUE(Covers(d, k.must)) << k.name << ": " << Str(d) << " misses " << Str(k.must);
        EXPECT_TRUE(Covers(k.within, d))
            << k.name << ": " << Str(d) << " reaches past " << Str(k.within);
    }
}

TEST_F(Damage, TurnedRectanglesDamageTheirScreenBox) {
    DrawItem turned = Quad({-20, -10}, {20, 10});
    turned.frame.toScreen = glm::mat3(glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0),
                                      glm::vec3(200, 400, 1));  // a quarter turn about (200, 400)
    Compare({});
    const Rect d = Compare({turned});
    EXPECT_TRUE(Covers(d, {190, 380, 210, 420})) << Str(d);
    EXPECT_TRUE(Covers({180, 370, 220, 430}, d)) << Str(d);
}

TEST_F(Damage, AMovingMeshDamagesWhereItsBoxWasAndIsOnTheScreen) {
    const DrawItem still = Cube({-2, 2, 0});
    Compare({still, Cube({0, 0, 0})});
    const Rect d = Compare({still, Cube({0.5f, 0, 0})});
    EXPECT_FALSE(damage.full());
    // A unit cube at the origin seen from 10 away spans about a tenth of the screen's height.
    const glm::vec4 centre = view * glm::vec4(0, 0, 0, 1);
    const glm::vec2 px = (glm::vec2(centre) / centre.w * 0.5f + 0.5f) * glm::vec2(kW, kH);
    EXPECT_TRUE(Covers(d, {static_cast<int>(px.x) - 20, static_cast<int>(px.y) - 20,
                           static_cast<int>(px.x) + 20, static_cast<int>(px.y) + 20}))
        << Str(d);
    EXPECT_LT(d.area(), kW * kH / 10) << Str(d);
    const Rect stillPx = damage.Bounds(still, list);
    EXPECT_FALSE(stillPx.empty());
    EXPECT_TRUE(stillPx.x1 <= d.x0 || stillPx.x0 >= d.x1 || stillPx.y1 <= d.y0 ||
                stillPx.y0 >= d.y1)
        << "the cube that stayed is not drawn again: " << Str(stillPx) << " in " << Str(d);
}

TEST_F(Damage, AMeshReachingBehindTheCameraDamagesEverything) {
    Compare({Cube({0, 0, 0})});
    EXPECT_EQ(Compare({Cube({0, 0, -10})}), kAll);
    EXPECT_FALSE(damage.full()) << "the view is the same; only the item's pixels are unbounded";
}

// In a run the camera moves every frame and no item's pixels are worked out; the first frame
// after it stops cannot know where a changed item was, so it is drawn whole.
TEST_F(Damage, AfterTheViewMovedAChangeDamagesEverything) {
    const glm::mat4 moved = glm::translate(view, glm::vec3(0.1f, 0, 0));
    Compare({Quad({10, 10}, {50, 50})});
    Compare({Quad({10, 10}, {50, 50})}, &moved);
    EXPECT_EQ(Compare({Quad({20, 10}, {60, 50})}, &moved), kAll);
    const Rect d = Compare({Quad({30, 10}, {70, 50})}, &moved);
    EXPECT_TRUE(Covers(d, {20, 10, 70, 50})) << Str(d);
    EXPECT_LT(d.area(), 100 * 100);
}

}  // namespace
}  // namespace vx
