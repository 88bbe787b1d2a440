/*
 * Checks which services a DesktopServices object puts into an engine's context and what stays
 * there once it is gone. The fixture gives each test a data folder of its own and saves the build
 * settings, which are shared by the whole process, so that they can be put back. A test sets what
 * it needs, then makes the services, then installs them into an Engine, and reads the result
 * through the engine's context. Identity is checked by address, the concrete type by dynamic_cast.
 */
#include "app/DesktopServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Engine.h"
#include "core/EngineContext.h"
#include "net/HttpClient.h"
#include "platform/sys/SysTestSupport.h"
#include "sdk/AdNetwork.h"
#include "sdk/Analytics.h"
#include "sdk/AndroidBridge.h"
#include "sdk/DesktopAdNetwork.h"
#include "sdk/DesktopGameServices.h"
#include "sdk/DesktopPermission.h"
#include "sdk/DesktopPushSdk.h"
#include "sdk/DesktopShare.h"
#include "sdk/DesktopStorePackage.h"
#include "storage/DataFolder.h"
#include "storage/SettingsStore.h"
#include "sys/BuildSettings.h"

namespace vx {
namespace {

// The build settings the services are made from, set for one test and put back after it.
class DesktopServicesTest : public ::testing::Test {
  protected:
    // SetUp saves the values in this order and TearDown pairs them by index. A test that sets
    // another key must add it here, or its value leaks into later tests.
    static constexpr const char* kKeys[] = {"ads_fill", "ca_bundle", "rate_url"};
    void SetUp() override {
        for (const char* key : kKeys) saved.push_back(BuildSettings::Get(key));
        SetDataFolderOverride(folder.path());
    }
    void TearDown() override {
        // The override is dropped while the folder member still exists, since members are
        // destroyed after TearDown.
        SetDataFolderOverride("");
        for (size_t i = 0; i < saved.size(); ++i) BuildSettings::Set(kKeys[i], saved[i]);
    }

    test::TempFolder folder;
    std::vector<std::string> saved;
};

TEST_F(DesktopServicesTest, EveryServiceIsTheDesktopsOwnMadeFromTheBuildSettings) {
    BuildSettings::Set("ca_bundle", folder / "authorities.pem");
    // Made before the engine, so destroyed after it; the last test covers the opposite order.
    DesktopServices services(folder / "game.db");
    Engine engine;
    services.Install(engine);
    EngineContext& c = engine.context();

    EXPECT_EQ(&c.Get<SettingsStore>(), &services.settings());
    EXPECT_EQ(c.Get<SettingsStore>().path(), folder / "game.db");
    EXPECT_TRUE(c.Get<SettingsStore>().isOpen());
    EXPECT_NE(dynamic_cast<DesktopStorePackage*>(&c.Get<StorePackage>()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopGameServices*>(&c.Get<GameServices>()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopPushSdk*>(&c.Get<PushSdk>()), nullptr);
    auto* analytics = dynamic_cast<DesktopAnalytics*>(&c.Get<Analytics>());
    // Must stop the test here on failure, as the next check dereferences the pointer.
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(analytics->path(), folder / "analytics.jsonl") << "in the data folder";
    EXPECT_NE(&c.Get<HttpClient>(), &HttpClient::Offline());
    EXPECT_EQ(c.Get<HttpClient>().caBundle(), folder / "authorities.pem");
    EXPECT_TRUE(c.Get<AndroidBridge>().Has(DesktopPermission::kClassName));
    EXPECT_TRUE(c.Get<AndroidBridge>().Has(DesktopShare::kClassName));
}

struct AdsCase {
    const char* label;
    const char* fill;  // the "ads_fill" build setting
    bool network;      // a house network is installed
};

class DesktopAds : public DesktopServicesTest, public ::testing::WithParamInterface<AdsCase> {};

// "false" still installs the network, so the choice hangs on whether the setting is a recognised
// word, not on its truth: "sometimes" gives the absent one, just as an unset value does.
TEST_P(DesktopAds, TheHouseNetworkIsInstalledOnlyWhenTheBuildSaysWhetherItFills) {
    BuildSettings::Set("ads_fill", GetParam().fill);
    DesktopServices services(folder / "settings.db");
    Engine engine;
    services.Install(engine);
    AdNetwork& ads = engine.context().Get<AdNetwork>();
    EXPECT_EQ(dynamic_cast<DesktopAdNetwork*>(&ads) != nullptr, GetParam().network);
    EXPECT_EQ(&ads == &AdNetwork::Absent(), !GetParam().network);
}

// The labels become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopAds,
                         ::testing::Values(AdsCase{"Fills", "true", true},
                                           AdsCase{"NeverFills", "false", true},
                                           AdsCase{"Unset", "", false},
                                           AdsCase{"Unknown", "sometimes", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DesktopServicesTest, ServicesGoneBeforeTheEngineLeaveTheAbsentOnesAndTheFileWritten) {
    Engine engine;
    {
        // The inner scope destroys the services while the engine lives on.
        DesktopServices services(folder / "settings.db");
        services.Install(engine);
        Context().Get<SettingsStore>().SetInt("coins", 40);
    }
    EngineContext& c = engine.context();
    EXPECT_EQ(&c.Get<SettingsStore>(), &SettingsStore::Absent());
    EXPECT_EQ(&c.Get<StorePackage>(), &StorePackage::Absent());
    EXPECT_EQ(&c.Get<GameServices>(), &GameServices::Absent());
    EXPECT_EQ(&c.Get<PushSdk>(), &PushSdk::Absent());
    EXPECT_EQ(&c.Get<Analytics>(), &Analytics::Absent());
    EXPECT_EQ(&c.Get<AndroidBridge>(), &AndroidBridge::Absent());
    EXPECT_EQ(&c.Get<HttpClient>(), &HttpClient::Offline());
    // A second store reads the file afresh, so the 40 cannot come from the first store's memory.
    SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(folder / "settings.db"));
    EXPECT_EQ(reopened.GetInt("coins"), 40);
}

}  // namespace
}  // namespace vx
