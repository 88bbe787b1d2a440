// The desktop's ads in the finished game, kept in screenshots/: the banner under a run, the
// interstitial over the game-over screen, the rewarded video counting down. And the banner costs
// the run no allocation per frame.
#include <gtest/gtest.h>

#include <memory>

#include "PictureShots.h"
#include "app/Autopilot.h"
#include "core/Engine.h"
#include "core/Time.h"
#include "economy/IStore.h"
#include "economy/IStoreIDS.h"
#include "screens/UIGameOver.h"
#include "sdk/DesktopAdNetwork.h"
#include "services/AdService.h"
#include "support/AllocationCounter.h"
#include "support/GameFixture.h"

namespace {

using vx::DesktopAdNetwork;
using vx::test::PixelAt;

// Scene 0 drawn offscreen with the desktop's ads filling. The network is installed after the
// scene's first frame and before the store-ready chain starts the ads in its second.
class AdPictures : public vx::test::PictureShots {
  protected:
    AdPictures() : PictureShots(450, 800) {}
    void SetUp() override {
        PictureShots::SetUp();
        ads = std::make_unique<DesktopAdNetwork>(*engine, true);
        engine->context().Install<vx::AdNetwork>(ads.get());
        for (int i = 0; i < 120 && !ads->bannerVisible(); ++i) Frame();
        ASSERT_TRUE(ads->bannerVisible());
    }
    void TearDown() override {
        PictureShots::TearDown();
        ads.reset();
    }
    void ToGameOver() {
        Play();
        Frame(10);
        GameManager::Instance->DoGameOver();
        for (int i = 0; i < 120 && !UIGameOver::Instance; ++i) Frame();
        Frame(60);
    }

    std::unique_ptr<DesktopAdNetwork> ads;
};

TEST_F(AdPictures, TheBannerSitsUnderTheHomeMenuAndTheRun) {
    Frame(30);
    Keep("ad_banner_on_home");
    Play();
    Frame(30);
    Keep("ad_banner_in_play");
    const vx::Texture shot = Shot();
    // The strip's navy in the bottom left corner (the picture's first rows are its bottom).
    const auto strip = PixelAt(shot, 8, 8);
    EXPECT_LT(strip.r, 60);
    EXPECT_GT(strip.b, strip.r);
}

TEST_F(AdPictures, TheInterstitialCoversTheGameOverScreenWithItsCloseButton) {
    ToGameOver();
    ASSERT_TRUE(AdService::Instance->IsInterstitalAvailable());
    AdService::Instance->ShowInterstitialAd();
    Frame(2);
    EXPECT_TRUE(ads->fullScreenShowing());
    EXPECT_EQ(vx::Time::timeScale(), 0);
    Keep("ad_interstitial");
    ASSERT_NE(engine->FindByName(DesktopAdNetwork::kCloseButton), nullptr);
}

TEST_F(AdPictures, TheRewardedVideoCountsDown) {
    ToGameOver();
    ASSERT_TRUE(AdService::IsVideoAvailable());
    const int coins = IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY);
    UIGameOver::Instance->GetCoinWithVideoWatch();  // the game-over screen's offer
    Frame(130);                                     // a little over two seconds of the five
    Keep("ad_rewarded_countdown");
    EXPECT_TRUE(ads->fullScreenShowing());
    EXPECT_EQ(IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY), coins) << "paid when it closes";
}

// The run with the banner on screen, played by the autopilot without a fall.
class BannerInPlay : public vx::test::GameFixture {};

TEST_F(BannerInPlay, AllocatesNothingPerFrame) {
    DesktopAdNetwork ads(*engine, true);
    engine->context().Install<vx::AdNetwork>(&ads);
    Scene0::Install(*engine);
    engine->LoadSceneNow(0);
    Autopilot pilot;
    auto played = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            pilot.BeforeFrame(*engine, kFrame);
            Step();
        }
    };
    played(600);  // warmed up: the pools and lists have grown to the run's size
    ASSERT_TRUE(ads.bannerVisible());
    ASSERT_TRUE(GlobalData::isInGamePlay);
    size_t allocations = 0;
    {
        vx::test::AllocationCounter counter;
        played(300);
        allocations = counter.count();
    }
    EXPECT_FALSE(GlobalData::isGameOver);
    EXPECT_TRUE(ads.bannerVisible());
    EXPECT_EQ(allocations, 0u);
    engine.reset();  // the scene goes before its ad network
}

}  // namespace
