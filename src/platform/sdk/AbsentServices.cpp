// What the engine's context hands out for an interface with nothing installed: services that
// do nothing, and say so where a caller waits for an answer.
#include <string>
#include <vector>

#include "sdk/AdNetwork.h"
#include "sdk/Analytics.h"
#include "sdk/AndroidBridge.h"
#include "sdk/BannerView.h"
#include "sdk/GameServices.h"
#include "sdk/GameServicesScreens.h"
#include "sdk/InterstitialAd.h"
#include "sdk/PushSdk.h"
#include "sdk/RewardedAd.h"
#include "sdk/StorePackage.h"
#include "sys/Log.h"

namespace vx {

namespace {

// A store that never becomes initialized: balances read 0, and Give, Take and Buy return a refusal
// with its reason, so a caller has its answer at once.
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

// Drops screens and events without a log line, so nothing shows that they were sent.
class Nowhere final : public Analytics {
  public:
    void LogScreen(std::string_view) override {}
    void SendCustomEvent(std::string_view) override {}
};

// Hands out real but inert ad objects: the pointers are not null and can be called, yet IsLoaded
// stays false and no event is raised.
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
    // The callback is dropped uncalled, so a game that waits for the network's start before it
    // creates ads never gets to that step.
    void Initialize(std::function<void(const AdInitStatus&)>) override {}
    // Each call makes a fresh object, and no reference to it is kept here: it lives as long as the
    // caller holds it.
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

// Stays inactive and signed out whatever is called, Activate and Authenticate included.
class AbsentGameServices final : public GameServices {
  public:
    void Activate() override {}
    bool active() const override { return false; }
    bool authenticated() const override { return false; }
    // The Answer is dropped uncalled, here and in the two reports below, so nothing that hangs on
    // it runs.
    void Authenticate(Answer) override {}
    void ReportScore(int64_t, std::string_view, Answer) override {}
    void ReportProgress(std::string_view, double, Answer) override {}
    void ShowLeaderboardUI() override {}
    void ShowAchievementsUI() override {}
    void SignOut() override {}
};

// Leaves a trace in the log in place of a screen, giving the number of rows but not their
// contents.
class LoggedScreens final : public GameServicesScreens {
  public:
    void ShowLeaderboard(std::string_view, const std::vector<LeaderboardRow>& rows) override {
        Log("gs: no screen to show the leaderboard (" + std::to_string(rows.size()) + " rows)");
    }
    void ShowAchievements(const std::vector<AchievementRow>& rows) override {
        Log("gs: no screen to show the achievements (" + std::to_string(rows.size()) + ")");
    }
};

class AbsentPush final : public PushSdk {
  public:
    void SetInFocusDisplaying(PushInFocusDisplay) override {}
    void SetExternalUserId(std::string) override {}
    // The first Answer, unnamed, is never called. The failure one runs before this method returns,
    // so a caller must be ready for it inside the call; an empty one is skipped.
    void PostNotification(nlohmann::json, Answer, Answer onFailure) override {
        if (onFailure) onFailure({{"errors", {"no push service is installed"}}});
    }
    void DeliverNotifications() override {}

  protected:
    // The registration is ignored, so initialization goes no further than this.
    void FinishInit(Registration) override {}
};

}  // namespace

// Each is made when first asked for: no static of the game's can reach one before it is made.

StorePackage& StorePackage::Absent() {
    // Every call returns this same object, and the language makes its first construction safe
    // across threads. Callers hold a reference and must not delete it; the same goes for the
    // functions below.
    static AbsentStore store;
    return store;
}

Analytics& Analytics::Absent() {
    static Nowhere nowhere;
    return nowhere;
}

AdNetwork& AdNetwork::Absent() {
    static NoAds ads;
    return ads;
}

GameServices& GameServices::Absent() {
    static AbsentGameServices services;
    return services;
}

GameServicesScreens& GameServicesScreens::Absent() {
    static LoggedScreens screens;
    return screens;
}

AndroidBridge& AndroidBridge::Absent() {
    // Made from the interface class itself, with no derived class as for the others, so
    // AndroidBridge must stay constructible and its own methods are what callers get.
    static AndroidBridge bridge;
    return bridge;
}

PushSdk& PushSdk::Absent() {
    static AbsentPush push;
    return push;
}

}  // namespace vx
