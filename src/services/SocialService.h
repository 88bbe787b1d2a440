#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"

// The game-services account and the screenshot share. It signs the player in (at start unless
// the last sign-in failed or the player signed out), posts best scores to the leaderboard,
// unlocks the seven score achievements while a run goes on, opens the account's leaderboard and
// achievements screens, and shares a screenshot behind the storage permission.
class SocialService : public vx::ComponentOf<SocialService> {
  public:
    static inline GameStatic<vx::Handle<SocialService>> Instance;
    // Settings key: 0 or absent signs in at start; 1 (signed out) does not.
    static constexpr const char* IS_LOGGED_IN = "CS_IS_LOGGED_IN";
    // The score thresholds of the seven achievements, in order; their ids are the build settings
    // "achievement_1_id" ... "achievement_7_id".
    static constexpr int32_t kAchievementScores[7] = {5, 50, 75, 100, 200, 500, 1000};

    // Score threshold -> achievement id.
    std::map<int32_t, std::string> ACHIEVEMENT_IDS;

    SocialService();

    void OnWake() override;
    void OnFirstFrame() override;
    // The score achievements (allocates nothing).
    void OnFrame() override;

    // Posts `score` to the leaderboard when signed in; nothing otherwise. The outcome is ignored.
    static void SetScore(int32_t score);
    // Open their screen, signing in first when needed; a failed sign-in opens the pop-up.
    static void ShowLeaderBoard();
    static void ShowAchievement();
    // A screenshot share, asking for the storage permission first when `requestPermission`.
    void Share(bool requestPermission);
    void Share(std::string_view title, std::string_view message);
    static void Login(std::function<void(bool)> success);
    void CheckLogin();
    static bool IsAlreadyLoggedIn();
    // Stores 0 for signed in, 1 for not.
    static void SetLoginStatus(bool loggedIn);
    static void LogOut();
    // Reports the achievement as complete when signed in; the outcome is ignored.
    static void UnlockAchievement(const std::string& id);

    vx::Sequence Sharing(std::string title, std::string message);

    // The build settings' id of each threshold.
    static std::map<int32_t, std::string> AchievementIdsFromSettings();

  private:
    static void ShowAfterLogin(void (*show)());
    void OnPermissionGranted(const std::string& permission);
    void OnPermissionDeniedOnce(const std::string& permission);
    void OnPermissionDeniedForever(const std::string& permission);

    // Held while this service lives: a reloaded scene's new service replaces them, never adds.
    vx::Subscription granted_, deniedOnce_, deniedForever_;
};
