#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/GameServices.h"
#include "sdk/GameServicesScreens.h"

namespace vx {

class SettingsStore;

// The game services on the desktop: a local player profile, the leaderboards' scores and the
// unlocked achievements in the game's settings database (keys "gs.*"), and the account's screens
// drawn by the game through the installed GameServicesScreens.
//
// - Sign-in answers from the build setting "game_services_sign_in": "fail" answers not signed
//   in, "never" never answers, anything else signs the local player in (the profile is made at
//   the first sign-in and kept).
// - A leaderboard keeps the player's ten highest distinct scores above 0; the highest is the
//   player's best. A score already on the board, 0 or less, or below its tenth changes nothing.
// - An achievement unlocks at 100 percent and stays unlocked; a report of one already unlocked
//   changes nothing and allocates nothing (the per-frame score check repeats its report).
// - Ids that the console does not define are refused and logged.
class DesktopGameServices final : public GameServices {
  public:
    static constexpr const char* kSignInSetting = "game_services_sign_in";
    static constexpr size_t kBoardSize = 10;

    // What the game-services console defines for this game.
    struct Console {
        std::vector<std::string> leaderboards;
        std::vector<std::string> achievements;  // in the order their screen lists them
        // "leaderboard_id" and "achievement_1_id" ... "achievement_7_id" of the build settings.
        static Console FromBuildSettings();
    };

    // `settings` must outlive the service.
    DesktopGameServices(SettingsStore& settings, Console console);

    void Activate() override;
    bool active() const override { return active_; }
    bool authenticated() const override { return signedIn_; }
    void Authenticate(Answer done) override;
    void ReportScore(int64_t score, std::string_view leaderboardId, Answer done) override;
    void ReportProgress(std::string_view achievementId, double percent, Answer done) override;
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;
    void SignOut() override;

    // What the screens show, also for tests.
    std::string playerName() const;
    std::vector<LeaderboardRow> Board(std::string_view leaderboardId) const;
    std::vector<AchievementRow> Achievements() const;
    bool IsUnlocked(std::string_view achievementId) const {
        return unlocked_.find(achievementId) != unlocked_.end();
    }

  private:
    bool Defines(const std::vector<std::string>& ids, std::string_view id) const;
    std::vector<int64_t> Scores(std::string_view leaderboardId) const;

    SettingsStore& settings_;
    Console console_;
    bool active_ = false;
    bool signedIn_ = false;
    std::set<std::string, std::less<>> unlocked_;
};

}  // namespace vx
