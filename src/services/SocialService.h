#pragma once

#include <functional>

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"

// The game-services account (leaderboard, achievements) and the screenshot share. No
// game-services layer is connected yet: signing in always fails, which opens the network-problem
// pop-up, and a share goes no further than its request.
class SocialService : public vx::ComponentOf<SocialService> {
  public:
    static inline GameStatic<vx::Handle<SocialService>> Instance;
    static constexpr const char* CS_IS_LOGGED_IN = "CS_IS_LOGGED_IN";

    // The local player's signed-in state, as the game-services layer reports it.
    static inline GameStatic<bool> isSignedIn = false;
    // The last score posted to the leaderboard (-1: none yet) and how many were posted.
    static inline GameStatic<int> lastPostedScore = -1;
    static inline GameStatic<int> postedCount = 0;
    // How many times the leaderboard and achievements screens were opened, and shares started.
    static inline GameStatic<int> leaderboardShown = 0;
    static inline GameStatic<int> achievementsShown = 0;
    int sharesRequested = 0;

    void OnWake() override;

    // Posts `score` when signed in; nothing otherwise. The outcome is ignored.
    static void SetScore(int score);
    // Open their screen, signing in first when needed; a failed sign-in opens the pop-up.
    static void ShowLeaderBoard();
    static void ShowAchievement();
    static void Login(std::function<void(bool)> success);
    // 0 stored for signed in, 1 for not.
    static void SetLoginStatus(bool loggedIn);
    // A screenshot share, asking for the storage permission first when `requestPermission`.
    void Share(bool requestPermission);

  private:
    static void ShowAfterLogin(int& shownCounter);
};
