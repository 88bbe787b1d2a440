#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "gameplay/GlobalData.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "scene/Scene0.h"
#include "support/GameFixture.h"

namespace {

// How the cube may be tuned: the speed steps of its taps and how fast it changes lanes.
struct Tuning {
    const char* name;
    std::vector<Player::SpeedStep> speedSteps;
    float switchSpeed;
};

void PrintTo(const Tuning& tuning, std::ostream* os) {
    *os << tuning.name;
}

class AutopilotRun : public vx::test::GameFixture, public ::testing::WithParamInterface<Tuning> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
    }
};

// The autopilot times its taps by the player's own rules, so a retuned cube is played as well as
// the shipped one: a run far past the last speed step, without a fall.
TEST_P(AutopilotRun, PlaysFarOnThePlayersOwnTuning) {
    const Tuning& tuning = GetParam();
    ASSERT_TRUE(Player::Instance);
    Player::Instance->speedSteps = tuning.speedSteps;
    Player::Instance->switchSpeed = tuning.switchSpeed;

    Autopilot pilot;
    constexpr int kTarget = 60;
    for (int frame = 0; frame < 60 * 120 && ScoreManager::score < kTarget; ++frame) {
        pilot.BeforeFrame(*engine, kFrame);
        Step();
        ASSERT_FALSE(GlobalData::isGameOver) << "fell at score " << ScoreManager::score;
    }
    EXPECT_GE(ScoreManager::score, kTarget);
    EXPECT_FLOAT_EQ(Player::Instance->moveSpeed, tuning.speedSteps.back().speed)
        << "the run went through every step";
}

INSTANTIATE_TEST_SUITE_P(
    Tunings, AutopilotRun,
    ::testing::Values(Tuning{"Shipped", {{10, 8.0f}, {20, 8.5f}, {30, 9.0f}, {40, 10.0f}}, 5},
                      Tuning{"FasterSteps", {{5, 12.0f}, {15, 14.0f}, {25, 16.0f}}, 5},
                      Tuning{
                          "SlowerSwitch", {{10, 8.0f}, {20, 8.5f}, {30, 9.0f}, {40, 10.0f}}, 2.5f},
                      Tuning{"QuickerSwitch", {{20, 7.0f}, {40, 7.5f}}, 14.0f}),
    [](const ::testing::TestParamInfo<Tuning>& info) { return std::string(info.param.name); });

}  // namespace
