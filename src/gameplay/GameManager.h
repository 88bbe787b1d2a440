#pragma once

#include <limits>

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"

// The flow of a run: reset when the scene loads, play, game over, pause and resume, replay.
class GameManager : public vx::ComponentOf<GameManager> {
  public:
    static inline GameStatic<vx::Handle<GameManager>> Instance;
    // Set by DoReplay before the reload; the next scene's DoReset clears it and plays at once.
    static inline GameStatic<bool> isToStartGame = false;
    // A press that begins less than this long after the click that started the run is no tap of
    // the run: it is the second press of a double tap on Play or Replay.
    static constexpr double kStartPressEcho = 0.3;  // seconds of unscaled time
    // The unscaled time of the click on Play or Replay that started the run; -infinity when no
    // click did. Replay's is taken before the reload and read by the run of the next scene.
    static inline GameStatic<double> startClickTime = -std::numeric_limits<double>::infinity();

    // Whether a press that began at `pressTime` (unscaled) still belongs to the run's start.
    static bool IsPartOfTheStart(double pressTime);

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

  private:
    // Notes the click that is starting the run, when one in this frame is.
    void TakeStartClick();

    bool replayStarting_ = false;
};
