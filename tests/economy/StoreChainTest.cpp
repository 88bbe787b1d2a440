/*
 * Checks how the store's state reaches the rest of the game: owned characters, the coin counter,
 * the coins screen, the random-character draw and the services that wait for the store. In most
 * tests the balances are seeded first, the scene is started, and a change made through IStore or
 * PurchaseManager is read back after a frame, since the counter follows the store's notification
 * and not the call. The ready-chain tests add counting doubles for the services. The restart tests
 * put the desktop store on one settings file and rebuild engine and store around it to see what is
 * kept.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EngineContext.h"
#include "economy/CollectionScene.h"
#include "economy/IStoreEvents.h"
#include "economy/UIPurchase.h"
#include "gameplay/CameraService.h"
#include "gameplay/GlobalData.h"
#include "platform/sys/SysTestSupport.h"
#include "render/Light.h"
#include "screens/UI.h"
#include "sdk/AdNetworkDouble.h"
#include "sdk/DesktopStorePackage.h"
#include "sdk/PushSdkDouble.h"
#include "services/AdService.h"
#include "services/CrossPromotion.h"
#include "services/PushNotification.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

using vx::test::CollectionScene;

// Reads the label through the live ScoreManager instance, so a scene must be loaded first.
std::string CounterText() {
    return ScoreManager::Instance->UIGamePlayRuby->text;
}

// The scene over doubles of the ad network and the push SDK, which count what they are asked.
class ReadyChain : public CollectionScene {
  protected:
    // The doubles go into the context before the test starts the scene, so the services meet them
    // on their first frames.
    void SetUp() override {
        CollectionScene::SetUp();
        engine->context().Install<vx::AdNetwork>(&ads);
        engine->context().Install<vx::PushSdk>(&push);
    }
    // How often the promotion's list fetch started: with no web API address each start says so.
    size_t PromotionFetches() const {
        // rfind with start position 0 matches only at the front of the line, which makes it a
        // prefix test; its bool adds 0 or 1.
        size_t n = 0;
        for (const std::string& line : log.lines())
            n += line.rfind("promotion: no web API address", 0) == 0;
        return n;
    }

    vx::test::LogCapture log;
    // The context gets plain pointers to these two, so they are fixture members and outlive the
    // test body.
    vx::AdNetworkDouble ads;
    vx::PushSdkDouble push;
};

TEST_F(ReadyChain, StartsTheServicesAndShowsTheBalance) {
    Seed("vc", 37);
    Start();
    EXPECT_EQ(ads.initializeCalls(), 1);
    EXPECT_EQ(PromotionFetches(), 1u);
    // Once on its own first frame, once more when the store is ready.
    EXPECT_EQ(push.inits.size(), 2u);
    EXPECT_EQ(CounterText(), "37");
    EXPECT_EQ(ScoreManager::currentRuby, 37);
    EXPECT_TRUE(IStore::IsPurchased("char1"));
    // char1 was never seeded: the game itself gives it, and exactly once.
    EXPECT_EQ(store.calls("char1").gives, 1);
}

TEST_F(ReadyChain, BeforeTheStoreIsReadyNothingIsOwnedAndTheBalanceReadsZeroAndNoAdStarts) {
    vx::StorePackageDouble late(vx::StorePackageDouble::Readiness::Manual);
    // This has to come before the scene loads, so that the scene starts against the store that is
    // not ready.
    engine->context().Install<vx::StorePackage>(&late);
    late.SetBalance("vc", 50);
    late.SetBalance("char4", 1);
    engine->LoadSceneNow(0);
    // Several frames pass to show that waiting alone opens nothing; only BecomeReady below does.
    // The balances set above exist all along but read as not owned and 0.
    Step(5);
    EXPECT_FALSE(IStore::IsPurchased("char4"));
    EXPECT_EQ(IStore::GetBalance("vc"), 0);
    EXPECT_EQ(CounterText(), "0");
    EXPECT_EQ(ads.initializeCalls(), 0);
    EXPECT_EQ(PromotionFetches(), 0u);
    late.BecomeReady();
    Step();
    EXPECT_TRUE(IStore::IsPurchased("char4"));
    EXPECT_EQ(CounterText(), "50");
    EXPECT_EQ(ads.initializeCalls(), 1);
    EXPECT_EQ(PromotionFetches(), 1u);
    // The engine holds a pointer to the local store, so it must go before that store leaves scope
    // at the end of the body.
    engine.reset();
}

TEST_F(CollectionScene, EveryCoinChangeReachesTheCounterOnceThroughTheNotification) {
    Start();
    // One start and three reloads: if each load left its handlers behind, the counts below would
    // be 4 instead of 1.
    for (int reload = 0; reload < 3; ++reload) {
        engine->LoadScene(0);
        Step(2);
    }
    // One store-events object lives; its handlers are the only ones.
    EXPECT_EQ(store.storeReady.subscriberCount(), 1u);
    EXPECT_EQ(store.currencyBalanceChanged.subscriberCount(), 1u);
    EXPECT_EQ(store.initializeCalls(), 1);

    int updates = 0;
    // Subscribed after the subscriber counts were checked, because this handler would raise the
    // count to 2.
    vx::Subscription counting =
        store.currencyBalanceChanged.Subscribe([&](const std::string&, int, int) { ++updates; });
    IStore::Give("vc", 3);
    EXPECT_EQ(CounterText(), "0") << "shown only once the notification arrives";
    Step();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(CounterText(), "3");
    IStore::Take("vc", 2);
    Step();
    EXPECT_EQ(CounterText(), "1");
}

// A clamped take would leave 0 here; a refused one leaves all 5 coins.
TEST_F(CollectionScene, TakingMoreThanTheBalanceIsRefusedNotClamped) {
    Seed("vc", 5);
    Start();
    IStore::Take("vc", 6);
    Step();
    EXPECT_EQ(IStore::GetBalance("vc"), 5);
    EXPECT_EQ(CounterText(), "5");
}

// Random character: the gift's draw.
TEST_F(CollectionScene, TheRandomCharacterIsTheOnlyOneNotOwnedOrNone) {
    Seed("vc", 1000);
    // Leaving out one character gives the draw a single possible result, so the test does not
    // depend on chance.
    for (int i = 1; i <= 22; ++i)
        if (i != 17) Seed("char" + std::to_string(i), 1);
    Start();
    for (int round = 0; round < 3; ++round) {
        ItemInfo* won = PurchaseManager::Instance->UnlockRandomCharacter();
        if (round == 0) {
            ASSERT_NE(won, nullptr);
            EXPECT_EQ(won->object().name(), "char17");
            EXPECT_EQ(&won->object(), &Template("char17").object()) << "the template's own";
        } else {
            EXPECT_EQ(won, nullptr) << "every character is owned now";
        }
    }
    // Only the first round charged its 100 coins: 1000 - 100 = 900. The two rounds that returned
    // null cost nothing.
    EXPECT_EQ(IStore::GetBalance("vc"), 900);
    EXPECT_FALSE(PurchaseManager::Instance->IsCharacterAvailable());
}

// Coins and free characters are both at hand, so the store's refusal alone must lead to null and
// an untouched balance.
TEST_F(CollectionScene, ARefusedRandomBuyWinsNothing) {
    Seed("vc", 1000);
    store.refuseBuys = "no";
    Start();
    EXPECT_EQ(PurchaseManager::Instance->UnlockRandomCharacter(), nullptr);
    EXPECT_EQ(IStore::GetBalance("vc"), 1000);
}

// The coins screen.
TEST_F(CollectionScene, TheCoinsScreenOpensOnTheChosenCharacterAndGoesBackWhereItCameFrom) {
    Seed("vc", 37);
    Seed("char8", 1);
    // The saved choice is written before the start, so the game finds it when it comes up.
    vx::Context().Get<vx::SettingsStore>().SetString(PurchaseManager::last_player_saved, "char8");
    Start();
    auto* light = CameraService::Instance->directionalLight.get();
    // The flag decides which panel Back leads to. The second pass also shows that the screen opens
    // correctly again after it was left.
    for (bool gameOver : {false, true}) {
        GlobalData::isGameOver = gameOver;
        UI::Instance->ActivePanel(UI::Instance->purchasePagePrefab);
        Step();
        ScrollRectSnap* snap = PurchaseManager::Instance->chracterScrollRectSnap.get();
        ASSERT_NE(snap, nullptr);
        EXPECT_EQ(snap->items.size(), 22u);
        // char8 is the eighth item, so the panel is shifted left by seven spacings.
        EXPECT_FLOAT_EQ(snap->scrollPanel->anchoredPosition().x,
                        -PurchaseManager::kItemSpacing * 7);
        EXPECT_EQ(UIPurchase::Instance->currency->text, "37");
        EXPECT_FLOAT_EQ(light->intensity, 0.7f);
        EXPECT_FALSE(ScoreManager::Instance->rubyParent->activeSelf());
        // Owned characters show unlocked, the others carry their lock.
        EXPECT_FALSE(Item("char8").locker->activeSelf());
        EXPECT_TRUE(Item("char9").locker->activeSelf());
        UIPurchase::Instance->Back();
        Step();
        EXPECT_FLOAT_EQ(light->intensity, 1.08f);
        EXPECT_TRUE(ScoreManager::Instance->rubyParent->activeSelf());
        EXPECT_EQ(
            UI::Instance->currentActivePanel->name(),
            gameOver ? UI::Instance->gameOverPrefab->name() : UI::Instance->homeMenuPrefab->name());
    }
}

TEST_F(CollectionScene, TheWarningNeedsTheCoinsScreen) {
    Start();
    // Compared as a difference, so plays from the start of the scene do not count.
    const int warning = Played("notEnoughVC");
    UIPurchase::NotEnoughVC();
    EXPECT_EQ(Played("notEnoughVC"), warning);
}

// Restarts on the device's own store: the database in the data folder.
class StoreRestarts : public vx::test::GameFixture {
  protected:
    // One start of the game: a new engine and store on the same settings file.
    void StartGame() {
        // The restart comes first because the store below is built on the settings taken from the
        // new context.
        Restart();
        desktop = std::make_unique<vx::DesktopStorePackage>(vx::Context().Get<vx::SettingsStore>());
        engine->context().Install<vx::StorePackage>(desktop.get());
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        grants = 0;
        // Subscribed before the frames run, so the gift of char1 delivered in them is counted.
        watch = desktop->goodBalanceChanged.Subscribe([this](const std::string& id, int, int) {
            if (id == "char1") ++grants;
        });
        Step(4);
    }
    // The order matters: the subscription ends while its store still lives, and the engine goes
    // before the store it points to. A second call finds everything empty and does nothing, which
    // TearDown relies on.
    void StopGame() {
        watch.Reset();
        engine.reset();
        desktop.reset();
    }
    void TearDown() override {
        StopGame();
        vx::test::GameFixture::TearDown();
    }
    std::unique_ptr<vx::DesktopStorePackage> desktop;
    vx::Subscription watch;
    int grants = 0;
};

TEST_F(StoreRestarts, TheFirstCharacterIsGivenOnceAndCoinsAreKept) {
    engine.reset();
    StartGame();
    EXPECT_EQ(grants, 1);
    EXPECT_TRUE(IStore::IsPurchased("char1"));
    EXPECT_EQ(IStore::GetBalance("vc"), 0);
    IStore::Give("vc", 12);
    StopGame();
    // Two more starts show that neither the gift nor the coins depend on which restart it is.
    for (int start = 0; start < 2; ++start) {
        StartGame();
        EXPECT_EQ(grants, 0);
        EXPECT_TRUE(IStore::IsPurchased("char1"));
        EXPECT_EQ(CounterText(), "12");
        StopGame();
    }
}

}  // namespace
