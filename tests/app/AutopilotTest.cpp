#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "gameplay/GlobalData.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "scene/Scene0.h"
#include "screens/UIHome.h"
#include "sdk/DesktopAdNetwork.h"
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

// Asked for Home after a fall, the autopilot goes there as a player does, even when the
// interstitial comes up over the game-over screen first: it closes the ad, then presses Home.
class AutopilotHome : public vx::test::GameFixture {};

TEST_F(AutopilotHome, ClosesTheInterstitialThenGoesHome) {
    vx::DesktopAdNetwork ads(*engine, true);
    engine->context().Install<vx::AdNetwork>(&ads);
    Scene0::Install(*engine);
    engine->LoadSceneNow(0);
    Autopilot pilot(0);  // every run falls at once
    pilot.SetReplay(true);
    const int loads = engine->sceneLoadCount();
    bool adSeen = false, loadedTwice = false;
    auto frame = [&] {
        pilot.BeforeFrame(*engine, kFrame);
        Step();
    };
    for (int i = 0; i < 60 * 90 && !loadedTwice; ++i) {
        // The first fall replays; the next one goes home.
        if (engine->sceneLoadCount() == loads + 1) pilot.SetHome(true);
        frame();
        adSeen = adSeen || ads.fullScreenShowing();
        loadedTwice = engine->sceneLoadCount() == loads + 2;
    }
    ASSERT_TRUE(loadedTwice) << "a scene load after each fall";
    EXPECT_TRUE(adSeen) << "the interstitial came up on the way";
    EXPECT_FALSE(ads.fullScreenShowing());
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(UIHome::Instance) << "the home menu, not another run";
    EXPECT_FALSE(GlobalData::isInGamePlay);
    engine.reset();  // the scene goes before its ad network
}

}  // namespace
