#pragma once

#include "core/Component.h"
#include "core/Handle.h"

// The game-services account: best scores go to the leaderboard while the player is signed in.
class SocialService : public vx::ComponentOf<SocialService> {
  public:
    static inline vx::Handle<SocialService> Instance;

    // The local player's signed-in state, as the game-services layer reports it.
    static inline bool isSignedIn = false;
    // The last score posted to the leaderboard (-1: none yet) and how many were posted.
    static inline int lastPostedScore = -1;
    static inline int postedCount = 0;

    void OnWake() override;

    // Posts `score` when signed in; nothing otherwise. The outcome is ignored.
    static void SetScore(int score);
};
