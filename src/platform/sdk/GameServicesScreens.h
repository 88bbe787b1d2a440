#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// What a game-services screen shows, row by row.
struct LeaderboardRow {
    int rank = 0;  // 1 for the highest score
    std::string player;
    int64_t score = 0;
    bool mine = false;  // the local player's own best
};

struct AchievementRow {
    std::string id;
    bool unlocked = false;
};

// Draws the account's screens for the desktop's game services; the game installs one
// (Context().Install<GameServicesScreens>). Each screen stays until the player leaves it.
class GameServicesScreens {
  public:
    virtual ~GameServicesScreens() = default;
    // Reached as Context().Get<GameServicesScreens>(); with none installed, one that only logs.
    static GameServicesScreens& Absent();
    virtual void ShowLeaderboard(std::string_view player,
                                 const std::vector<LeaderboardRow>& rows) = 0;
    virtual void ShowAchievements(const std::vector<AchievementRow>& rows) = 0;
};

}  // namespace vx
