#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "ui/Canvas.h"
#include "ui/Image.h"

// Reloads the game's one scene, at once or behind a fade through an opaque overlay, and handles
// the back key and the application going to the background. While a load is under way further
// requests are dropped.
class Navigation : public vx::ComponentOf<Navigation> {
  public:
    static inline GameStatic<vx::Handle<Navigation>> Instance;

    vx::Handle<vx::SceneObject> currentActivePanel;  // the panel that receives the back key
    vx::Handle<vx::Canvas> canvas;                   // the loading overlay's canvas
    vx::Handle<vx::Image> panel;                     // the overlay image whose alpha fades
    float loadingTime = 0.6f;
    bool isLoading = false;

    void OnWake() override;
    // The back key, when it went down in this frame.
    void OnFrame() override;
    // The fading-out half of every load.
    void OnSceneLoaded() override;
    // Paused or resumed alike: a run in play pauses.
    void OnAppPause(bool paused) override;

    void LoadScene(int level, bool isToAnimate);
    // The first matching rule wins: an open pop-up closes (resuming a paused game); a registered
    // panel gets the key; a run in play pauses; otherwise the exit confirmation opens.
    void Back();
    void EndLoad();
    vx::Sequence StartLoadingScene(int level);
    vx::Sequence EndLoadingScene();

    // "ARE YOU SURE YOU WANT TO EXIT??": "YES" quits with exit code 0, "NO" does nothing.
    static void OpenExitConfirmation();

  private:
    void ShowOverlay(bool shown);
};
