/*
 * Checks the course layout as data, then the same course as it is run. The layout test goes
 * through each set's segments. The scene tests start a run, read the edges of the first bend from
 * the platforms' colliders and tap at a z chosen from them, so a tap's outcome follows from the
 * geometry and not from a fixed frame number. They share singletons of the loaded scene, so
 * reading a bend or tapping is possible only once the platforms are set.
 */
#include <gtest/gtest.h>

#include "economy/IStore.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "scene/Layouts.h"
#include "scene/Scene0.h"
#include "support/GameFixture.h"

namespace {

TEST(Layouts, EverySetZigZagsFromTheCentreBackToTheCentreWithTapWindows) {
    const std::vector<SetLayout> sets = Layouts::Sets();
    ASSERT_GE(sets.size(), 8u);
    bool right = false, left = false;
    for (size_t i = 0; i < sets.size(); ++i) {
        const SetLayout& s = sets[i];
        SCOPED_TRACE(i);
        right |= s.isRight;
        left |= !s.isRight;
        EXPECT_GE(s.size, Layouts::kMinimumSetLength);
        ASSERT_FALSE(s.segments.empty());
        EXPECT_EQ(s.segments.front().lane, 0);
        EXPECT_EQ(s.segments.front().z0, 0.0f);
        EXPECT_EQ(s.segments.back().lane, 0);
        EXPECT_FLOAT_EQ(s.segments.back().z1, s.size);
        for (size_t k = 1; k < s.segments.size(); ++k) {
            const SegmentLayout& a = s.segments[k - 1];
            const SegmentLayout& b = s.segments[k];
            EXPECT_NE(a.lane, b.lane);
            // With the check above and the centre lane at both ends, this forces strict
            // alternation: a set with isRight runs 0, 1, 0 and so on, and a jump from 1 straight
            // to -1 fails on the next pair.
            EXPECT_EQ(a.lane == 0 ? b.lane : a.lane, s.isRight ? 1 : -1);
            EXPECT_NEAR(a.z1 - b.z0, Layouts::kOverlap, 1e-4f) << "the tap window";
            // A middle segment shares one overlap with each neighbour, so it must be longer than
            // both together to leave a stretch between the two windows.
            EXPECT_GT(b.z1 - b.z0, Layouts::kOverlap * 2) << "room to tap again";
        }
    }
    EXPECT_TRUE(right && left);
}

// The real scene 0, with a run started as the Play button starts it.
class SceneRun : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        Step();  // the home menu
        GameManager::Instance->DoPlay();
        for (int i = 0; i < 60 && !PlatformManager::Instance->isSet; ++i) Step();
        ASSERT_TRUE(PlatformManager::Instance->isSet);
    }
    float PlayerZ() const { return Player::Instance->transform().position().z; }
    // Runs until the cube reaches z, then taps.
    void TapAt(float z) {
        for (int i = 0; i < 600 && PlayerZ() < z; ++i) Step();
        Tap();
        Step();
        // Expecting exactly 1 makes this a helper for the first tap of a run only.
        ASSERT_EQ(ScoreManager::score, 1) << "the tap counted";
    }
    bool FallsWithin(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            if (GlobalData::isGameOver) return true;
        }
        return false;
    }
};

// The first bend of the first set: the centre platform ends where the side one has begun.
struct Bend {
    float sideStart, centreEnd;
};

// Relies on the platforms' order in the set: 0 is the centre one, 1 the side one. The window runs
// from the side's low z to the centre's high z.
Bend FirstBend() {
    PlatformSet* set = PlatformManager::Instance->platformSetList.at(0).get();
    glm::vec3 lo, hi, slo, shi;
    set->platforms.at(0)->GetComponent<vx::Collider>()->WorldBounds(lo, hi);
    set->platforms.at(1)->GetComponent<vx::Collider>()->WorldBounds(slo, shi);
    return {slo.z, hi.z};
}

// A lane change crosses the lane border 8 frames after the tap: at 8 units per second the cube
// covers about 1.07 units meanwhile.
constexpr float kLead = 8 * 8.0f / 60.0f;

TEST_F(SceneRun, ATapInTheWindowTakesTheBend) {
    const Bend b = FirstBend();
    // Tapping one lead before the middle of the overlap puts the border crossing at the middle,
    // with both platforms under the cube's path.
    TapAt((b.sideStart + b.centreEnd) / 2 - kLead);
    EXPECT_FALSE(FallsWithin(40));
    EXPECT_NEAR(Player::Instance->transform().position().x,
                PlatformManager::Instance->platformSetList[0]->isRight ? 1.0f : -1.0f, 0.2f);
}

TEST_F(SceneRun, ATapTooEarlyFalls) {
    const Bend b = FirstBend();
    TapAt(b.sideStart - kLead - 0.6f);
    EXPECT_TRUE(FallsWithin(40));
}

TEST_F(SceneRun, ATapTooLateFalls) {
    const Bend b = FirstBend();
    // This tap comes about 0.47 units before the centre platform ends, so it still counts, but the
    // crossing needs 1.07 and comes 0.6 past the end.
    TapAt(b.centreEnd - kLead + 0.6f);
    EXPECT_TRUE(FallsWithin(40));
}

TEST_F(SceneRun, NoTapRunsOffTheFirstBend) {
    // 300 frames at 8 units per second cover up to 40 units.
    EXPECT_TRUE(FallsWithin(60 * 5));
    EXPECT_EQ(ScoreManager::score, 0);
}

}  // namespace
