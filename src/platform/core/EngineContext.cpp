#include "core/EngineContext.h"

#include <cassert>

#include "media/AudioSource.h"
#include "net/HttpClient.h"
#include "render/Screen.h"
#include "sdk/AdNetwork.h"
#include "sdk/Analytics.h"
#include "sdk/AndroidBridge.h"
#include "sdk/BannerView.h"
#include "sdk/DesktopAdNetwork.h"
#include "sdk/DesktopGameServices.h"
#include "sdk/DesktopPermission.h"
#include "sdk/DesktopPushSdk.h"
#include "sdk/DesktopShare.h"
#include "sdk/DesktopStorePackage.h"
#include "sdk/InterstitialAd.h"
#include "sdk/RewardedAd.h"
#include "sdk/StorePackage.h"
#include "storage/SettingsStore.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"
#include "sys/ThreadReaper.h"

namespace vx {

namespace {

class SilentOutput final : public AudioOutput {
  public:
    void Play(const AudioClip&, float) override {}
};

class FailingReader final : public ScreenReader {
  public:
    bool ReadScreen(Texture&) override { return false; }
};

// No store package: never ready, so every balance reads 0 and every change is refused.
class AbsentStore final : public StorePackage {
  public:
    void Initialize(const StoreAssets&) override {}
    bool initialized() const override { return false; }
    int GetBalance(std::string_view) const override { return 0; }
    StoreResult Give(std::string_view, int) override { return Absent(); }
    StoreResult Take(std::string_view, int) override { return Absent(); }
    StoreResult Buy(std::string_view) override { return Absent(); }
    void DeliverNotifications() override {}

  private:
    static StoreResult Absent() { return StoreResult::Refused("no store package is installed"); }
};

class Nowhere final : public Analytics {
  public:
    void LogScreen(std::string_view) override {}
    void SendCustomEvent(std::string_view) override {}
};

// No ad network: it never starts, and its ads never load.
class NoAds final : public AdNetwork {
    struct Banner final : BannerView {
        void LoadAd(const AdRequest&) override {}
        void Show() override {}
        void Hide() override {}
    };
    struct Interstitial final : InterstitialAd {
        void LoadAd(const AdRequest&) override {}
        bool IsLoaded() const override { return false; }
        void Show() override {}
    };
    struct Rewarded final : RewardedAd {
        void LoadAd(const AdRequest&) override {}
        bool IsLoaded() const override { return false; }
        void Show() override {}
    };

  public:
    void Initialize(std::function<void(const AdInitStatus&)>) override {}
    std::shared_ptr<BannerView> CreateBanner(std::string_view, AdSize, AdPosition) override {
        return std::make_shared<Banner>();
    }
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view) override {
        return std::make_shared<Interstitial>();
    }
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view) override {
        return std::make_shared<Rewarded>();
    }
};

// No game services: nothing signs in, every report is dropped, no screen opens.
class AbsentGameServices final : public GameServices {
  public:
    void Activate() override {}
    bool active() const override { return false; }
    bool authenticated() const override { return false; }
    void Authenticate(Answer) override {}
    void ReportScore(int64_t, std::string_view, Answer) override {}
    void ReportProgress(std::string_view, double, Answer) override {}
    void ShowLeaderboardUI() override {}
    void ShowAchievementsUI() override {}
    void SignOut() override {}
};

class LoggedScreens final : public GameServicesScreens {
  public:
    void ShowLeaderboard(std::string_view, const std::vector<LeaderboardRow>& rows) override {
        Log("gs: no screen to show the leaderboard (" + std::to_string(rows.size()) + " rows)");
    }
    void ShowAchievements(const std::vector<AchievementRow>& rows) override {
        Log("gs: no screen to show the achievements (" + std::to_string(rows.size()) + ")");
    }
};

// No push SDK: nothing registers, nothing arrives, every post fails on the next delivery.
class AbsentPush final : public PushSdk {
  public:
    void SetInFocusDisplaying(PushInFocusDisplay) override {}
    void SetExternalUserId(std::string) override {}
    void PostNotification(nlohmann::json, Answer, Answer onFailure) override {
        if (onFailure) onFailure({{"errors", {"no engine is running"}}});
    }
    void DeliverNotifications() override {}

  protected:
    void FinishInit(Registration) override {}
};

// What the null context hands out, made when first asked for: no static of the game's can
// reach one before it is made.
struct Absent {
    SilentOutput silent;
    AbsentPush push;
    AbsentGameServices gameServices;
    LoggedScreens loggedScreens;
    AndroidBridge bridge;
    NoAds ads;
    Nowhere nowhere;
    FailingReader failing;
    AbsentStore store;
    ThreadReaper joinAtOnce{false};
};

Absent& absent() {
    static Absent services;
    return services;
}

}  // namespace

// Here, where every service type is complete: making the context may destroy its members.
constexpr EngineContext::EngineContext() : registry_(false) {}

// The browser build's libc++ (LLVM 14) has no constexpr std::vector: there the null context is
// made during static initialisation, and is all zeros before it, which is its empty table too.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
EngineContext EngineContext::none_;
#else
constinit EngineContext EngineContext::none_;
#endif
constinit EngineContext* EngineContext::current_ = &none_;

EngineContext::EngineContext(Engine& engine)
    : engine_(&engine), registry_(true), screenWidth_(720), screenHeight_(1280) {
    assert(!current_->engine_ && "only one engine runs at a time");
    current_ = this;
}

EngineContext::~EngineContext() {
    if (current_ == this) current_ = &none_;
}

void EngineContext::SetScreenSize(int width, int height) {
    if (!engine_) return;
    screenWidth_ = width;
    screenHeight_ = height;
}

AudioOutput& EngineContext::audio() const {
    return audio_ ? *audio_ : absent().silent;
}

void EngineContext::SetAudio(AudioOutput* output) {
    if (engine_) audio_ = output;
}

ScreenReader& EngineContext::screenReader() const {
    return screenReader_ ? *screenReader_ : absent().failing;
}

void EngineContext::SetScreenReader(ScreenReader* reader) {
    if (engine_) screenReader_ = reader;
}

StorePackage& EngineContext::store() const {
    if (!engine_) return absent().store;
    return *store_.Get([] { return std::make_unique<DesktopStorePackage>(SettingsStore::Get()); });
}

void EngineContext::SetStore(StorePackage* store) {
    if (engine_) store_.Install(store);
}

void EngineContext::DeliverStoreNotifications() {
    if (StorePackage* s = store_.live()) s->DeliverNotifications();
}

Analytics& EngineContext::analytics() const {
    if (!engine_) return absent().nowhere;
    return *analytics_.Get([] { return std::make_unique<DesktopAnalytics>(); });
}

void EngineContext::SetAnalytics(Analytics* analytics) {
    if (engine_) analytics_.Install(analytics);
}

AdNetwork& EngineContext::ads() const {
    if (!engine_) return absent().ads;
    AdNetwork* a = ads_.Get([this]() -> std::unique_ptr<AdNetwork> {
        const std::string fill = BuildSettings::Get("ads_fill");
        if (fill != "true" && fill != "false") return nullptr;
        // The house ads advertise the game itself: a click opens its store page.
        return std::make_unique<DesktopAdNetwork>(*engine_, fill == "true",
                                                  BuildSettings::Get("rate_url"));
    });
    return a ? *a : absent().ads;
}

void EngineContext::SetAds(AdNetwork* ads) {
    if (engine_) ads_.Install(ads);
}

GameServices& EngineContext::gameServices() const {
    if (!engine_) return absent().gameServices;
    return *gameServices_.Get([] {
        return std::make_unique<DesktopGameServices>(
            SettingsStore::Get(), DesktopGameServices::Console::FromBuildSettings());
    });
}

void EngineContext::SetGameServices(GameServices* services) {
    if (engine_) gameServices_.Install(services);
}

GameServicesScreens& EngineContext::gameServicesScreens() const {
    return gameServicesScreens_ ? *gameServicesScreens_ : absent().loggedScreens;
}

void EngineContext::SetGameServicesScreens(GameServicesScreens* screens) {
    if (engine_) gameServicesScreens_ = screens;
}

AndroidBridge& EngineContext::androidBridge() const {
    if (!engine_) return absent().bridge;
    return *androidBridge_.Get([] {
        auto bridge = std::make_unique<AndroidBridge>();
        bridge->Register(DesktopPermission::kClassName, std::make_unique<DesktopPermission>());
        bridge->Register(DesktopShare::kClassName, std::make_unique<DesktopShare>());
        return bridge;
    });
}

void EngineContext::SetAndroidBridge(AndroidBridge* bridge) {
    if (engine_) androidBridge_.Install(bridge);
}

HttpClient& EngineContext::net() const {
    if (!engine_) return HttpClient::Offline();
    if (!net_) net_ = std::make_unique<HttpClient>(BuildSettings::Get("ca_bundle"));
    return *net_;
}

void EngineContext::PollNetwork() {
    if (net_) net_->Poll();
}

ThreadReaper& EngineContext::reaper() const {
    if (!engine_) return absent().joinAtOnce;
    if (!reaper_) reaper_ = std::make_unique<ThreadReaper>();
    return *reaper_;
}

PushSdk& EngineContext::push() const {
    if (!engine_) return absent().push;
    return *push_.Get([] { return std::make_unique<DesktopPushSdk>(SettingsStore::Get()); });
}

void EngineContext::SetPush(PushSdk* push) {
    if (engine_) push_.Install(push);
}

void EngineContext::DeliverPushNotifications() {
    if (PushSdk* p = push_.live()) p->DeliverNotifications();
}

void EngineContext::RetrySettings() {
    if (engine_) SettingsStore::Get().Tick();
}

}  // namespace vx
