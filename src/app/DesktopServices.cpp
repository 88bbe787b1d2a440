/*
 * Creates the desktop's services, owns them and lends them to an engine's context as plain
 * pointers under their interface types. The constructor makes all but the ad network, which waits
 * for Install because it needs the engine. The destructor takes the pointers back out of the
 * context before the members go.
 */
#include "app/DesktopServices.h"

#include <string>

#include "core/Engine.h"
#include "net/HttpClient.h"
#include "sdk/AdNetwork.h"
#include "sdk/Analytics.h"
#include "sdk/AndroidBridge.h"
#include "sdk/DesktopAdNetwork.h"
#include "sdk/DesktopGameServices.h"
#include "sdk/DesktopPermission.h"
#include "sdk/DesktopPushSdk.h"
#include "sdk/DesktopShare.h"
#include "sdk/DesktopStorePackage.h"
#include "sys/BuildSettings.h"

namespace vx {

DesktopServices::DesktopServices(const std::string& settingsPath)
    : store_(std::make_unique<DesktopStorePackage>(settings_)),
      analytics_(std::make_unique<DesktopAnalytics>()),
      gameServices_(std::make_unique<DesktopGameServices>(
          settings_, DesktopGameServices::Console::FromBuildSettings())),
      androidBridge_(std::make_unique<AndroidBridge>()),
      net_(std::make_unique<HttpClient>(BuildSettings::Get("ca_bundle"))),
      push_(std::make_unique<DesktopPushSdk>(settings_)) {
    // The services above took a reference to this store while it was still unopened; it opens only
    // once all of them exist.
    settings_.Open(settingsPath);
    androidBridge_->Register(DesktopPermission::kClassName, std::make_unique<DesktopPermission>());
    androidBridge_->Register(DesktopShare::kClassName, std::make_unique<DesktopShare>());
}

DesktopServices::~DesktopServices() {
    // Compared before it is followed: unless the current context still names that engine, the
    // pointer is not used at all.
    if (!installedIn_ || Context().engine() != installedIn_) return;
    EngineContext& c = installedIn_->context();
    // A slot is emptied only while it still holds this object's service, so one that was installed
    // over it stays.
    if (c.Find<StorePackage>() == store_.get()) c.Install<StorePackage>(nullptr);
    if (c.Find<Analytics>() == analytics_.get()) c.Install<Analytics>(nullptr);
    if (c.Find<GameServices>() == gameServices_.get()) c.Install<GameServices>(nullptr);
    if (c.Find<AndroidBridge>() == androidBridge_.get()) c.Install<AndroidBridge>(nullptr);
    if (c.Find<HttpClient>() == net_.get()) c.Install<HttpClient>(nullptr);
    if (c.Find<PushSdk>() == push_.get()) c.Install<PushSdk>(nullptr);
    if (ads_ && c.Find<AdNetwork>() == ads_.get()) c.Install<AdNetwork>(nullptr);
    if (c.Find<SettingsStore>() == &settings_) c.Install<SettingsStore>(nullptr);
}

void DesktopServices::Install(Engine& engine) {
    // Only the latest engine is remembered, so the destructor clears the slots of that one alone.
    installedIn_ = &engine;
    EngineContext& c = engine.context();
    c.Install<SettingsStore>(&settings_);
    c.Install<StorePackage>(store_.get());
    c.Install<Analytics>(analytics_.get());
    c.Install<GameServices>(gameServices_.get());
    c.Install<AndroidBridge>(androidBridge_.get());
    c.Install<HttpClient>(net_.get());
    c.Install<PushSdk>(push_.get());
    const std::string fill = BuildSettings::Get("ads_fill");
    // Any other value, empty included, makes no network and leaves the context's AdNetwork slot as
    // it was.
    if (fill == "true" || fill == "false") {
        // The house ads advertise the game itself: a click opens its store page.
        ads_ = std::make_unique<DesktopAdNetwork>(engine, fill == "true",
                                                  BuildSettings::Get("rate_url"));
        c.Install<AdNetwork>(ads_.get());
    }
}

}  // namespace vx
