#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"

// The flow of a run: reset when the scene loads, play, game over, pause and resume, replay.
class GameManager : public vx::ComponentOf<GameManager> {
  public:
    static inline GameStatic<vx::Handle<GameManager>> Instance;
    // Set by DoReplay before the reload; the next scene's DoReset clears it and plays at once.
    static inline GameStatic<bool> isToStartGame = false;

    void OnWake() override;
    void OnFirstFrame() override;

    // Clears the run state, then shows the home menu or, after a replay, starts play at once.
    void DoReset();
    void DoPlay();
    void DoGameOver();
    // Nothing once the run has ended. It does not look at isInPause: each call reports and
    // reopens the pause dialog.
    void DoPause();
    void DoResume();
    void DoReplay();
};
