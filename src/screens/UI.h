#pragma once

#include <functional>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "ui/Canvas.h"

class Tutorial;

// The screen manager: one panel at a time under the canvas, the in-play overlay, and the
// game-over screen a quarter of a second after the fall. Sequences started here outlive the
// panels, since the screen manager lives as long as the scene.
class UI : public vx::ComponentOf<UI> {
  public:
    static inline GameStatic<vx::Handle<UI>> Instance;

    vx::Handle<vx::Canvas> canvas;
    vx::Handle<Tutorial> tutorial;
    vx::Handle<vx::SceneObject> homeMenuPrefab;
    vx::Handle<vx::SceneObject> gameOverPrefab;
    vx::Handle<vx::SceneObject> freeGiftPrefab;
    vx::Handle<vx::SceneObject> characterGiftPrefab;
    vx::Handle<vx::SceneObject> purchasePagePrefab;
    vx::Handle<vx::SceneObject> UIGamePlay;  // the in-play overlay
    // The one panel shown; the scene registers its home menu here.
    vx::Handle<vx::SceneObject> currentActivePanel;

    void OnWake() override;
    // Applies the stored sound setting.
    void OnFirstFrame() override;

    // Invokes `isHidden(true)` before it returns, before the home menu moves at all.
    void HideHomeMenu(std::function<void(bool)> isHidden);
    void ShowGameOverMenu();
    vx::Sequence ShowingGameOverMenu();
    // Shows the in-play overlay at once; its counters wait until the home menu's logo has gone.
    void ShowGamePlayMenu();
    vx::Sequence ShowingCounters();
    // Destroys the current panel and, given a template, shows a fresh copy of it.
    vx::SceneObject* ActivePanel(const vx::Handle<vx::SceneObject>& prefab);
};
