/*
 * Checks the static helpers of GameBehaviour: random draws without repeats, lookup of tagged
 * children, a look-at turn in the xy plane, the switch of a material to blending, and the test for
 * a pointer over the UI. The draw tests seed Random first, so a failing run repeats, and read the
 * results from the list that the caller passes in and the draw extends. The UI hit test is
 * installed globally rather than per scene, so its fixture takes it out again after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/GameBehaviour.h"
#include "render/Material.h"
#include "support/EngineFixture.h"
#include "sys/Random.h"
#include "ui/Canvas.h"

namespace vx {
namespace {

TEST(UniqueRandomNumber, DrawsTheNumbersTheListLacks) {
    struct Case {
        const char* name;
        // The limit itself is not drawn: the plain overload picks from 0 to maxNum - 1, the other
        // from 0, 2, 4 up to 2 * (maxNum - 1). With maxNum 3 and {0, 4} taken, only 2 is left.
        int maxNum;
        bool even;  // the overload with an offset
        std::vector<int> list;
        int expected;
    };
    const Case cases[] = {
        {"only number", 1, false, {}, 0},
        {"one left", 3, false, {0, 2}, 1},
        {"list out of order", 5, false, {4, 0, 3, 1}, 2},
        {"even, one left", 3, true, {0, 4}, 2},
        {"even, odd numbers in the list do not count", 2, true, {0, 1, 3}, 2},
    };
    Random::Seed(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 20; ++round) {
            // Each round needs a fresh copy, because the draw appends its number: after one round
            // the list holds the whole range and nothing would be left to draw.
            std::vector<int> list = c.list;
            // The cases leave exactly one number free, so the result must be the same whatever the
            // generator returns. The 7 is an offset that must not show in it.
            const int k = c.even ? GameBehaviour::UniqueRandomNumber(c.maxNum, 7, list)
                                 : GameBehaviour::UniqueRandomNumber(c.maxNum, list);
            EXPECT_EQ(k, c.expected);
            std::vector<int> expectedList = c.list;
            expectedList.push_back(c.expected);
            EXPECT_EQ(list, expectedList);
        }
    }
}

TEST(UniqueRandomNumber, SuccessiveDrawsWithOneListArePermutations) {
    Random::Seed(4);
    for (const bool even : {false, true}) {
        SCOPED_TRACE(even ? "even" : "plain");
        std::vector<int> list;
        // Twelve draws use up a range of twelve numbers. Sorted, the list must then read 0 to 11,
        // or 0 to 22 in steps of two; a single repeat would leave a gap.
        for (int i = 0; i < 12; ++i)
            even ? GameBehaviour::UniqueRandomNumber(12, i, list)
                 : GameBehaviour::UniqueRandomNumber(12, list);
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 12; ++i) EXPECT_EQ(sorted[i], even ? 2 * i : i);
    }
}

TEST(UniqueRandomNumber, OffsetDoesNotChangeTheDraw) {
    std::vector<int> a, b;
    Random::Seed(9);
    for (int i = 0; i < 6; ++i) GameBehaviour::UniqueRandomNumber(8, 0, a);
    // The same seed replays the same random sequence, so a difference between the two lists could
    // only come from the offsets, 0 against 1000 to 1005.
    Random::Seed(9);
    for (int i = 0; i < 6; ++i) GameBehaviour::UniqueRandomNumber(8, 1000 + i, b);
    EXPECT_EQ(a, b);
}

using SceneHelpers = test::EngineFixture;

TEST_F(SceneHelpers, FindTaggedChildrenReturnsDirectChildrenInOrder) {
    SceneObject* parent = engine->Create("parent");
    std::vector<SceneObject*> children;
    // The lower-case tag checks that the match is case-sensitive: only children 0 and 2 may be
    // found.
    for (const char* tag : {"Ruby", "Untagged", "Ruby", "ruby"}) {
        children.push_back(engine->Create(tag, parent));
        children.back()->SetTag(tag);
    }
    // A search that went below the direct children would return this one too.
    engine->Create("grandchild", children[1])->SetTag("Ruby");
    children[2]->SetActive(false);  // inactive children count too

    EXPECT_EQ(GameBehaviour::FindTaggedChildren(*parent, "Ruby"),
              (std::vector<SceneObject*>{children[0], children[2]}));
    EXPECT_TRUE(GameBehaviour::FindTaggedChildren(*parent, "Player").empty());
}

TEST(GameBehaviourLookAt, TurnsUpTowardsTheTargetAboutMinusZ) {
    const glm::vec3 from(2, -1, 5);
    for (const glm::vec3 d : {glm::vec3(1, 0, 0), glm::vec3(0, -3, 0), glm::vec3(-1, 1, 0),
                              glm::vec3(0.5f, 2, 0), glm::vec3(-2, -0.5f, 0)}) {
        SCOPED_TRACE(testing::Message() << d.x << ", " << d.y);
        const glm::quat q = GameBehaviour::LookAt(from, from + d);
        // The turn carries the local y axis onto the direction to the target. For d = (1, 0, 0)
        // that is a quarter turn about z, taking (0, 1, 0) to (1, 0, 0).
        const glm::vec3 up = q * glm::vec3(0, 1, 0);
        const glm::vec3 dir = glm::normalize(d);
        EXPECT_NEAR(up.x, dir.x, 1e-5f);
        EXPECT_NEAR(up.y, dir.y, 1e-5f);
        const glm::vec3 z = q * glm::vec3(0, 0, 1);
        EXPECT_NEAR(z.z, 1, 1e-5f) << "a turn about z only";
    }
    // The height difference plays no part.
    const glm::quat flat = GameBehaviour::LookAt({0, 0, 0}, {1, 1, 0});
    const glm::quat raised = GameBehaviour::LookAt({0, 0, 0}, {1, 1, 9});
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; the
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(flat, raised)), 1, 1e-6f);
}

TEST(SetAlphaRendererMode, MakesAMaterialBlendedAndTransparent) {
    Material m("opaque");
    // The material starts with the opposite of what is expected below, so these checks pass only
    // if the call really changes it.
    m.EnableKeyword("_ALPHATEST_ON");
    m.EnableKeyword("_ALPHAPREMULTIPLY_ON");
    m.SetInt("_ZWrite", 1);
    GameBehaviour::SetAlphaRendererMode(m);
    EXPECT_EQ(m.GetFloat("_Mode"), 2.0f);
    EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
    EXPECT_EQ(m.GetInt("_DstBlend"), 10);
    EXPECT_EQ(m.GetInt("_ZWrite"), 0);
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON"));
    EXPECT_EQ(m.renderQueue, kQueueTransparent);
    EXPECT_TRUE(m.blended());
}

class PointerOverUI : public test::EngineFixture {
  protected:
    void TearDown() override {
        // The installed lambda refers to local variables of the test body, which are gone by now;
        // a later call through it would write to dead memory.
        GameBehaviour::SetUIRaycast(nullptr);
        EngineFixture::TearDown();
    }
};

TEST_F(PointerOverUI, AsksTheInstalledHitTestAndIsFalseWithoutOne) {
    Canvas* canvas = engine->Create("canvas")->AddComponent<Canvas>();
    EXPECT_FALSE(GameBehaviour::IsPointerOverUIObject(canvas, {10, 10}));

    Canvas* asked = nullptr;
    glm::vec2 at{0};
    GameBehaviour::SetUIRaycast([&](Canvas& c, glm::vec2 p) {
        asked = &c;
        at = p;
        return p.x < 100;
    });
    EXPECT_TRUE(GameBehaviour::IsPointerOverUIObject(canvas, {10, 20}));
    EXPECT_EQ(asked, canvas);
    EXPECT_EQ(at, glm::vec2(10, 20));
    EXPECT_FALSE(GameBehaviour::IsPointerOverUIObject(canvas, {300, 20}));
    // The point would pass the hit test, so false here comes from the null canvas alone.
    EXPECT_FALSE(GameBehaviour::IsPointerOverUIObject(nullptr, {10, 20}));
}

}  // namespace
}  // namespace vx
