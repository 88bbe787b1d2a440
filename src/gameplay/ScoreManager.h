#pragma once

#include <functional>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "render/ParticleSystem.h"
#include "ui/Text.h"

// The run's score (a point per tap) with a pop of its text, the best and last scores in the
// settings store, the best-score celebration, and the in-play coin counter text.
class ScoreManager : public vx::ComponentOf<ScoreManager> {
  public:
    static inline GameStatic<vx::Handle<ScoreManager>> Instance;
    // Both survive scene reloads.
    static inline GameStatic<int> score = 0;
    static inline GameStatic<int> currentRuby = 0;  // the coin balance last shown
    // The run that ended beat the stored best; cleared with the score when a scene starts.
    static inline GameStatic<bool> isNewBest = false;

    vx::Handle<vx::SceneObject> scoreParent;
    vx::Handle<vx::SceneObject> rubyParent;
    vx::Handle<vx::Text> UIGamePlayScore;
    vx::Handle<vx::Text> UIBestScore;
    vx::Handle<vx::Text> UIGamePlayRuby;
    // The "NEW BEST" line under the best score, shown with it when the run beat the best.
    vx::Handle<vx::SceneObject> UINewBest;
    vx::Handle<vx::ParticleSystem> bestScoreParticle;

    void OnWake() override;

    // Adds the point in its first step, then pops the score text to 1.1 and back over 0.2 s.
    vx::Sequence IncreasingScore();
    void IncreaseScore();
    void ResetScore();
    // Saves `score` as the best when it beats the stored one (and notes it in `isNewBest`);
    // `isToCelebrate(true)` above 5.
    void SetBestScore(std::function<void(bool)> isToCelebrate);
    int GetBestScore();
    void SetLastScore();
    int GetLastScore();
    void ShowBestScoreCelebration();
    // The scene reload that follows clears the celebration.
    void HideBestScoreCelebration();
    // "BEST " and the best score, and the "NEW BEST" line, which pops in, iff the run beat it.
    void SetScoreToGameOverUI();
    // Nothing starts it.
    vx::Sequence HideCelebration();

    // The decimal text of `value` into `text`, without a heap allocation for any int.
    static void SetNumber(vx::Text& text, int value);
};
