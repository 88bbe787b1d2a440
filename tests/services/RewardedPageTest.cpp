// The desktop's rewarded video, offered by the game-over screen: what its page tells the player
// is what the player then gets, whenever the video is closed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "core/Engine.h"
#include "economy/CollectionScene.h"
#include "economy/IStore.h"
#include "economy/IStoreIDS.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "platform/ui/UiDriver.h"
#include "screens/UIGameOver.h"
#include "sdk/DesktopAdNetwork.h"
#include "services/AdService.h"
#include "ui/Text.h"

namespace {

using vx::DesktopAdNetwork;

// One way to close the video. The name serves twice: the suite's name generator puts it in the
// test name, and PrintTo shows it as the parameter's value.
struct Closing {
    const char* name;
    float closeAfter;  // seconds of the video watched
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Closing; without it a failure would print the struct's raw bytes.
void PrintTo(const Closing& c, std::ostream* os) {
    *os << c.name;
}

class RewardedPage : public vx::test::CollectionScene,
                     public ::testing::WithParamInterface<Closing> {
  protected:
    void SetUp() override {
        CollectionScene::SetUp();
        // The network is built from *engine, so the base set-up has to run first. The context gets
        // a bare pointer, while the fixture keeps ownership.
        ads = std::make_unique<DesktopAdNetwork>(*engine, true);
        engine->context().Install<vx::AdNetwork>(ads.get());
    }
    void TearDown() override {
        CollectionScene::TearDown();  // the scene goes before its ad network
        ads.reset();
    }
    // Checks before each step, so a condition that already holds costs no frame, and once more
    // after the last step. The default limit of 1200 frames is 20 seconds at 60 frames per second.
    bool StepUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int f = 0; f < limit; ++f) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // A missing object or text gives an empty string, which would pass the "no reward" searches
    // below; the expectation here is what makes that case fail.
    std::string TextOf(const char* name) {
        vx::SceneObject* o = engine->FindByName(name);
        vx::Text* t = o ? o->GetComponent<vx::Text>() : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return t ? t->text : std::string();
    }
    int Coins() { return IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY); }

    std::unique_ptr<DesktopAdNetwork> ads;
};

TEST_P(RewardedPage, SaysThePlayerGetsTheCoinsTheGameThenGives) {
    Start();
    ASSERT_TRUE(StepUntil([] { return AdService::IsVideoAvailable(); }));
    GameManager::Instance->DoPlay();
    ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
    Step(10);
    GameManager::Instance->DoGameOver();
    ASSERT_TRUE(StepUntil([] { return static_cast<bool>(UIGameOver::Instance); }));
    Step(30);
    ASSERT_TRUE(AdService::IsVideoAvailable());

    const int before = Coins();
    UIGameOver::Instance->GetCoinWithVideoWatch();
    ASSERT_TRUE(ads->fullScreenShowing());
    // Seconds become whole frames at 60 per second: closing after 1.0 steps 60 frames. The cast
    // drops a fraction of a frame.
    Step(static_cast<int>(GetParam().closeAfter * 60));
    const std::string counter = TextOf(DesktopAdNetwork::kRewardedCounter);
    const std::string hint = TextOf(DesktopAdNetwork::kRewardedHint);
    vx::SceneObject* close = engine->FindByName(DesktopAdNetwork::kCloseButton);
    ASSERT_NE(close, nullptr);
    vx::test::TapOn(*engine, *close);
    Step(3);
    ASSERT_FALSE(ads->fullScreenShowing());

    // Measured against the balance just before the video, so coins already owned don't count.
    const int got = Coins() - before;
    EXPECT_EQ(got, UIGameOver::kCoinReward) << "the game pays however soon the video closes";
    // What the page said when it was closed.
    EXPECT_NE(hint.find(std::to_string(got) + " coins"), std::string::npos) << hint;
    for (const std::string& line : {counter, hint}) {
        EXPECT_EQ(line.find("no reward"), std::string::npos) << line;
        EXPECT_EQ(line.find("Reward in"), std::string::npos) << "the coins wait for no one";
    }
}

// The last two cases lie 0.2 seconds, about 12 frames, either side of kRewardSeconds, to catch a
// page or payout that changes at that moment.
INSTANTIATE_TEST_SUITE_P(
    RewardedPage, RewardedPage,
    ::testing::Values(Closing{"ClosedAtFourSecondsToGo", 1.0f},
                      Closing{"ClosedJustBeforeTheEnd", DesktopAdNetwork::kRewardSeconds - 0.2f},
                      Closing{"WatchedThrough", DesktopAdNetwork::kRewardSeconds + 0.2f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
