/*
 * Keeps the player's game-services sign-in and shares screenshots. OnFirstFrame activates the
 * services, signs in if the stored status allows it and subscribes to the permission answers.
 * Login is the common path to an account: the leaderboard and achievements screens go through it
 * when the player is not signed in, and its callback stores the outcome for the next start. A
 * share may first ask for the storage permission; the answer then arrives through one of the three
 * permission handlers, which resume the share or open a pop-up.
 */
#include "services/SocialService.h"

#include <memory>
#include <utility>

#include "core/EngineContext.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/ScoreManager.h"
#include "render/Screen.h"
#include "screens/Messages.h"
#include "screens/PopUp.h"
#include "sdk/GameServices.h"
#include "services/NativeActivity.h"
#include "services/ShareAPI.h"
#include "storage/SettingsStore.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"
#include "ui/RawImage.h"

namespace {

vx::GameServices& Services() {
    return vx::Context().Get<vx::GameServices>();
}

// The live ScoreManager is preferred; without one, the best score comes from the stored settings.
int32_t StoredBestScore() {
    if (ScoreManager::Instance) return ScoreManager::Instance->GetBestScore();
    return vx::Context().Get<vx::SettingsStore>().GetInt(CONSTANT::BEST_SCORE_KEY);
}

void OpenNetworkProblem() {
    if (!PopUp::Instance) return;
    PopUp::Instance->Open(
        "", Messages::there_was_a_problem_connecting_to_network, PopUp::Instance->warningImage, "",
        Messages::ok, false, [](bool) {}, [](bool) {});
}

}  // namespace

std::map<int32_t, std::string> SocialService::AchievementIdsFromSettings() {
    std::map<int32_t, std::string> ids;
    // The setting names count from 1 and the array from 0: i = 0 gives threshold 5 the id in
    // "achievement_1_id", and i = 6 gives 1000 the id in "achievement_7_id".
    for (int i = 0; i < 7; ++i)
        ids[kAchievementScores[i]] =
            vx::BuildSettings::Get("achievement_" + std::to_string(i + 1) + "_id");
    return ids;
}

SocialService::SocialService() : ACHIEVEMENT_IDS(AchievementIdsFromSettings()) {}

void SocialService::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void SocialService::OnFirstFrame() {
    // The services are activated before CheckLogin, which already asks them whether the player is
    // signed in.
    Services().Activate();
    CheckLogin();
    // The three callbacks capture `this`, so their subscriptions are members and must not be kept
    // anywhere that outlives the service.
    granted_ = NativeActivity::OnPermissionGranted.Subscribe(
        [this](const std::string& p) { OnPermissionGranted(p); });
    deniedOnce_ = NativeActivity::OnPermissionDeniedOnce.Subscribe(
        [this](const std::string& p) { OnPermissionDeniedOnce(p); });
    deniedForever_ = NativeActivity::OnPermissionDeniedForever.Subscribe(
        [this](const std::string& p) { OnPermissionDeniedForever(p); });
}

void SocialService::OnFrame() {
    // The score must equal a threshold: 50 finds an achievement, 51 finds none. A threshold whose
    // build setting is empty is skipped.
    const auto it = ACHIEVEMENT_IDS.find(ScoreManager::score);
    if (it != ACHIEVEMENT_IDS.end() && !it->second.empty()) UnlockAchievement(it->second);
}

void SocialService::SetScore(int32_t score) {
    if (!Services().authenticated()) return;
    Services().ReportScore(score, static_cast<const std::string&>(CONSTANT::LEADERBOARD_ID),
                           nullptr);
}

void SocialService::UnlockAchievement(const std::string& id) {
    if (!Services().authenticated()) return;
    Services().ReportProgress(id, 100.0, nullptr);
}

bool SocialService::IsAlreadyLoggedIn() {
    // The stored value is inverted, 0 meaning signed in, so a player with nothing stored yet is
    // signed in at the first start.
    return vx::Context().Get<vx::SettingsStore>().GetInt(IS_LOGGED_IN) == 0;
}

void SocialService::SetLoginStatus(bool loggedIn) {
    vx::Context().Get<vx::SettingsStore>().SetInt(IS_LOGGED_IN, loggedIn ? 0 : 1);
}

void SocialService::LogOut() {
    // Storing the status keeps CheckLogin from signing the player back in at the next start.
    SetLoginStatus(false);
    Services().SignOut();
}

void SocialService::CheckLogin() {
    if (IsAlreadyLoggedIn()) Login([](bool) {});
}

// A player who is already signed in gets success(true) at once, with no status stored and no score
// posted. Otherwise the outcome is stored before the caller hears of it, and a failure also stops
// the automatic sign-in at later starts.
void SocialService::Login(std::function<void(bool)> success) {
    if (Services().authenticated()) {
        if (success) success(true);
        return;
    }
    Services().Authenticate([success = std::move(success)](bool signedIn) {
        SetLoginStatus(signedIn);
        if (success) success(signedIn);
        // The best score is posted after each new sign-in, because SetScore drops scores while the
        // player is signed out.
        if (signedIn) SetScore(StoredBestScore());
    });
}

// Takes a plain function pointer, so `show` can capture nothing that might be gone by the time the
// sign-in is answered.
void SocialService::ShowAfterLogin(void (*show)()) {
    if (Services().authenticated()) {
        show();
        return;
    }
    Login([show](bool signedIn) {
        if (signedIn)
            show();
        else
            OpenNetworkProblem();
    });
}

void SocialService::ShowLeaderBoard() {
    ShowAfterLogin([] { Services().ShowLeaderboardUI(); });
}

void SocialService::ShowAchievement() {
    ShowAfterLogin([] { Services().ShowAchievementsUI(); });
}

// Asking for the permission ends this call without a share. The permission handlers call
// Share(false), which skips the check, so a refusal cannot lead to an endless round of requests.
void SocialService::Share(bool requestPermission) {
    if (requestPermission &&
        !NativeActivity::IsPermitted(AndroidPermission::WRITE_EXTERNAL_STORAGE)) {
        NativeActivity::RequestPremission(AndroidPermission::WRITE_EXTERNAL_STORAGE);
        return;
    }
    Start(Sharing("", ""));
}

void SocialService::Share(std::string_view title, std::string_view message) {
    Start(Sharing(std::string(title), std::string(message)));
}

// Takes its strings by value, since it resumes at the end of the frame, when the caller's text may
// be gone.
vx::Sequence SocialService::Sharing(std::string title, std::string message) {
    // The screen is read only once the frame is drawn; earlier the picture would be unfinished.
    co_await vx::EndOfFrame{};
    // 24-bit colour: the reader's alpha is always opaque.
    vx::Texture texture;
    // The size is set before the call, as ReadScreen is handed the texture it has to fill.
    texture.width = vx::Screen::width();
    texture.height = vx::Screen::height();
    if (!vx::Context().Get<vx::ScreenReader>().ReadScreen(texture) || texture.rgba.empty()) {
        vx::Log("social: no drawn screen to share; the share is dropped");
        co_return;
    }
    ShareAPI::ShareImage(title, message, texture);
}

void SocialService::OnPermissionGranted(const std::string&) {
    Share(false);
}

// A lasting refusal does not stop the share; it goes on without asking again.
void SocialService::OnPermissionDeniedForever(const std::string&) {
    Share(false);
}

// Accepting asks for the permission again, while the other button shares without it. Both
// callbacks look the service up when pressed, because it may have gone while the pop-up was open.
void SocialService::OnPermissionDeniedOnce(const std::string&) {
    if (!PopUp::Instance) return;
    PopUp::Instance->Open(
        "", Messages::need_write_permission, PopUp::Instance->warningImage, Messages::accept,
        Messages::share_anyway, false,
        [](bool) {
            if (SocialService::Instance) SocialService::Instance->Share(true);
        },
        [](bool) {
            if (SocialService::Instance) SocialService::Instance->Share(false);
        });
}
