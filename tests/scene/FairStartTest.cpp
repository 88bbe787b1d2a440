// A newcomer's first decision: the first bend comes long enough after Play to read the hint.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PlayedScene.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "scene/Layouts.h"
#include "scene/Panels.h"
#include "screens/Tutorial.h"
#include "screens/UI.h"
#include "sys/Random.h"
#include "ui/Text.h"

namespace {

constexpr double kReadingTime = 2.5;  // seconds
// A lane change crosses the lane border 8 frames after the tap: at 8 units per second the cube
// covers about 1.07 units meanwhile. A tap can take a bend from that far before the side begins.
constexpr float kLead = 8 * 8.0f / 60.0f;

TEST(FairStartLayout, EveryOpeningSetBendsNoSoonerThanTheReadingTimeAtTheStartingSpeed) {
    const std::vector<SetLayout> sets = Layouts::Sets();
    ASSERT_GE(sets.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {  // the sets a run can open with
        SCOPED_TRACE(i);
        ASSERT_GE(sets[i].segments.size(), 2u);
        const float earliestTap = Layouts::kRunIn + sets[i].segments[1].z0 - kLead;
        EXPECT_GE(earliestTap / Layouts::kStartSpeed, kReadingTime);
    }
}

class FairStart : public vx::test::PlayedScene {};

TEST_F(FairStart, FromThePressOnPlayTheCubeRunsTwoAndAHalfSecondsBeforeItCanTakeTheFirstBend) {
    std::set<std::string> openings;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        vx::Random::Seed(seed);
        engine->LoadSceneNow(0);
        Step();
        Click(Panels::kPlayButton, true);
        ASSERT_TRUE(GlobalData::isInGamePlay);
        const double playedAt = engine->time().unscaledTime;
        const float z0 = Player::Instance->transform().position().z;
        ASSERT_TRUE(StepUntil([] { return !PlatformManager::Instance->platformSetList.empty(); }));
        PlatformSet* first = PlatformManager::Instance->platformSetList.front().get();
        openings.insert(first->object().name());
        glm::vec3 lo, hi;
        first->platforms.at(1)->GetComponent<vx::Collider>()->WorldBounds(lo, hi);
        const float earliestTap = lo.z - kLead;
        EXPECT_GE((earliestTap - z0) / Layouts::kStartSpeed, kReadingTime);

        ASSERT_TRUE(StepUntil(
            [&] { return Player::Instance->transform().position().z >= earliestTap; }, 600));
        EXPECT_GE(engine->time().unscaledTime - playedAt, kReadingTime);
        EXPECT_FALSE(GlobalData::isGameOver) << "the straight holds the cube up to the bend";
        EXPECT_EQ(Player::Instance->moveSpeed, Layouts::kStartSpeed);
        // The hint has been on screen, whole, for the newcomer to read.
        for (const auto& text : UI::Instance->tutorial->texts)
            EXPECT_GE(text->color.a, 1.0f) << text->text;
    }
    EXPECT_GE(openings.size(), 2u) << "more than one opening set was tried";
}

}  // namespace
