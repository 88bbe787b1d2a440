#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The game-services account: the local player's sign-in, one or more leaderboards of scores,
// achievements reported by progress, and the account's own leaderboard and achievements screens.
//
// Contract for every implementation:
// - Calls are made on the main loop. An answer (a callback) never runs inside the call that
//   asked for it: it arrives later on the main loop (Engine::Post), or not at all when the
//   service never answers. An empty callback is allowed and asks for no answer.
// - Until Activate nothing is signed in, every report is dropped and no screen opens.
// - authenticated() is the local player's signed-in state; Authenticate answers it.
// - Reports of a player who is not signed in are dropped and answered false.
// - Reporting 100 percent for an achievement unlocks it; an unlocked achievement stays unlocked
//   and further reports of it change nothing.
class GameServices {
  public:
    using Answer = std::function<void(bool)>;

    virtual ~GameServices() = default;
    // Reached as Context().Get<GameServices>(); with none installed, ones where nothing signs
    // in, every report is dropped and no screen opens.
    static GameServices& Absent();

    // Makes this the platform the game reports to.
    virtual void Activate() = 0;
    virtual bool active() const = 0;
    virtual bool authenticated() const = 0;
    virtual void Authenticate(Answer done) = 0;
    virtual void ReportScore(int64_t score, std::string_view leaderboardId, Answer done) = 0;
    virtual void ReportProgress(std::string_view achievementId, double percent, Answer done) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void SignOut() = 0;
};

}  // namespace vx
