#pragma once

#include <memory>

#include "core/Handle.h"
#include "core/Insets.h"

namespace vx {

class AdNetwork;
class Analytics;
class AndroidBridge;
class AudioOutput;
class Camera;
class Engine;
class EventSystem;
class HttpClient;
class PushSdk;
class GameServices;
class GameServicesScreens;
class ScreenReader;
class StorePackage;
class ThreadReaper;

// A service the context hands out: the one installed, else its own, made when first asked for.
// The installer keeps an installed one alive while installed; installing null goes back to the
// context's own.
template <class T>
class InstalledOrOwn {
  public:
    void Install(T* service) { installed_ = service; }
    // The service in use, making the context's own with `make` when none is; null when `make`
    // gives none.
    template <class Make>
    T* Get(Make make) const {
        if (installed_) return installed_;
        if (!own_) own_ = make();
        return own_.get();
    }
    // The service in use, if there is one yet; nothing is made.
    T* live() const { return installed_ ? installed_ : own_.get(); }

  private:
    T* installed_ = nullptr;
    mutable std::unique_ptr<T> own_;
};

// What the engine keeps for the whole process: the handle slot table, the size of the game area,
// the main camera and event system, the sound sink and screen reader that a backend installs
// when it attaches, and the store package the game installs. The engine owns one and makes it
// current for its lifetime; Context() reaches it from anywhere. With no engine alive Context() is
// the null context: it keeps nothing, its game area is 0 by 0, its sound sink plays nothing and its
// screen reader fails.
class EngineContext {
  public:
    explicit EngineContext(Engine& engine);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // Null in the null context.
    Engine* engine() const { return engine_; }
    Registry& registry() { return registry_; }

    // The game area in pixels; the backend sets it, 720 x 1280 (portrait) until it does, with
    // the bars it leaves beside the game area in the drawable (a letterbox), if any.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height, const Insets& bars = {});
    // What the screen keeps for itself at its edges (a notch, rounded corners, a home indicator),
    // in pixels of the whole drawable, as the platform reports it: none on the desktop unless
    // asked for (--safe-area); the browser's page passes its env(safe-area-inset-*) times its
    // pixel ratio. Negative or non-finite values count as 0.
    void SetScreenInsets(const Insets& insets);
    const Insets& screenInsets() const { return screenInsets_; }
    // The safe area's insets inside the game area, in its pixels: the screen's insets less the
    // bars that already keep the game area away from that edge. What the UI's anchored
    // elements keep clear of (ui/RectLayout.h).
    Insets safeAreaInsets() const;

    // The registered main camera (Camera::main()) and event system; they read as absent once
    // their objects are gone.
    Handle<Camera>& mainCamera() { return mainCamera_; }
    Handle<EventSystem>& eventSystem() { return eventSystem_; }

    // The installed sound sink, or one that plays nothing. Installing null removes it.
    AudioOutput& audio() const;
    void SetAudio(AudioOutput* output);
    // The installed screen reader, or one whose every read fails.
    ScreenReader& screenReader() const;
    void SetScreenReader(ScreenReader* reader);
    // The store package (sdk/StorePackage.h): the installed one, else the device's own over the
    // settings store (sdk/DesktopStorePackage.h), made for this engine when first asked for; in
    // the null context one that is never ready. The installer keeps an installed one alive while
    // installed; installing null goes back to the device's.
    StorePackage& store() const;
    void SetStore(StorePackage* store);
    // The engine calls it once a frame, right after the scene messages.
    void DeliverStoreNotifications();
    // Where usage statistics go (sdk/Analytics.h): the installed one, else the device's own
    // file in the data folder, made when first asked for; in the null context, nowhere.
    Analytics& analytics() const;
    void SetAnalytics(Analytics* analytics);
    // The game services (sdk/GameServices.h): the installed ones, else the device's own over the
    // settings store with the build settings' console (sdk/DesktopGameServices.h), made when first
    // asked for; in the null context ones that never sign in.
    GameServices& gameServices() const;
    void SetGameServices(GameServices* services);
    // What draws the desktop game services' screens: the one the game installs, else one that
    // only logs.
    GameServicesScreens& gameServicesScreens() const;
    void SetGameServicesScreens(GameServicesScreens* screens);
    // The bridge to the Android plugins (sdk/AndroidBridge.h): the installed one, else the
    // device's own, serving the desktop's stand-ins (sdk/DesktopPermission.h, DesktopShare.h),
    // made when first asked for; in the null context one that serves nothing.
    AndroidBridge& androidBridge() const;
    void SetAndroidBridge(AndroidBridge* bridge);
    // The ad network (sdk/AdNetwork.h): the installed one, else the device's own
    // (sdk/DesktopAdNetwork.h), made when first asked for, filling its ads as the build setting
    // "ads_fill" says ("true" or "false"). Without that setting, and in the null context, a network
    // that never starts, so no ad is ever made. The installer keeps an installed one alive while
    // installed; installing null goes back to the device's.
    AdNetwork& ads() const;
    void SetAds(AdNetwork* ads);
    // The HTTPS client (net/HttpClient.h), made when first asked for and trusting the
    // "ca_bundle" build setting's certificates (empty: the system's); in the null context one
    // that refuses every request. The engine polls it once a frame, with the scene messages.
    HttpClient& net() const;
    void PollNetwork();
    // The push SDK (sdk/PushSdk.h): the installed one, else the device's own over the settings
    // store (sdk/DesktopPushSdk.h), made when first asked for; in the null context one where
    // nothing arrives and every post fails. Its notifications are delivered once a frame.
    PushSdk& push() const;
    void SetPush(PushSdk* push);
    void DeliverPushNotifications();
    // Lets the settings store (storage/SettingsStore.h) try its file again when that is due, so
    // changes held in memory land whatever screen is up. The engine calls it once a frame.
    void RetrySettings();
    // Joins the workers that were told to stop (sys/ThreadReaper.h) off the main thread, made
    // when first asked for; every one is joined before the engine is gone. In the null context,
    // one that joins at once.
    ThreadReaper& reaper() const;

  private:
    friend EngineContext& Context();
    // The null context; constant-initialised (constinit), so Context() is usable from any
    // static's initialiser, in whatever order the program's statics are made.
    constexpr EngineContext();

    static EngineContext none_;
    static EngineContext* current_;

    Engine* engine_ = nullptr;
    Registry registry_;
    int screenWidth_ = 0, screenHeight_ = 0;
    Insets bars_;
    Insets screenInsets_;
    Handle<Camera> mainCamera_;
    Handle<EventSystem> eventSystem_;
    AudioOutput* audio_ = nullptr;
    ScreenReader* screenReader_ = nullptr;
    InstalledOrOwn<StorePackage> store_;
    InstalledOrOwn<Analytics> analytics_;
    InstalledOrOwn<GameServices> gameServices_;
    GameServicesScreens* gameServicesScreens_ = nullptr;
    InstalledOrOwn<AndroidBridge> androidBridge_;
    InstalledOrOwn<AdNetwork> ads_;
    mutable std::unique_ptr<HttpClient> net_;
    InstalledOrOwn<PushSdk> push_;
    mutable std::unique_ptr<ThreadReaper> reaper_;  // last: its workers are joined first
};

// The live engine's context, or the null context.
inline EngineContext& Context() {
    return *EngineContext::current_;
}

}  // namespace vx
