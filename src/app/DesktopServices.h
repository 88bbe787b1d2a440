#pragma once

#include <memory>
#include <string>

#include "storage/SettingsStore.h"

namespace vx {

class AdNetwork;
class AndroidBridge;
class DesktopAnalytics;
class DesktopGameServices;
class DesktopPushSdk;
class DesktopStorePackage;
class Engine;
class HttpClient;

// The desktop's services, made as the build settings say: the settings store, the store package,
// push and the game services (with the build settings' console) over it, the house ad network
// ("ads_fill" true or false; without it, no network), statistics in the data folder, the HTTPS
// client trusting "ca_bundle" (empty: the system's), and the bridge to the Android plugins with
// the desktop's permission and share stand-ins. Install hands each to an engine's context under
// its interface, for as long as both live.
//
// Made before the engine and gone after it, so that scene objects reach them while they are
// destroyed; the settings store goes last, closed, so whatever it holds is written.
class DesktopServices {
  public:
    // Opens the settings store at `settingsPath` (empty: DataFolder()/settings.db).
    explicit DesktopServices(const std::string& settingsPath = {});
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // Installs every service in `engine`'s context (the ad network is made here: its ads play
    // on that engine's clock).
    void Install(Engine& engine);

    SettingsStore& settings() { return settings_; }

  private:
    SettingsStore settings_;  // first: the services below write to it
    Engine* installedIn_ = nullptr;
    std::unique_ptr<DesktopStorePackage> store_;
    std::unique_ptr<DesktopAnalytics> analytics_;
    std::unique_ptr<DesktopGameServices> gameServices_;
    std::unique_ptr<AndroidBridge> androidBridge_;
    std::unique_ptr<HttpClient> net_;
    std::unique_ptr<DesktopPushSdk> push_;
    std::unique_ptr<AdNetwork> ads_;
};

}  // namespace vx
