#pragma once

#include <functional>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "screens/BackHandler.h"
#include "ui/Image.h"

// The home menu panel: the logo, the bottom bar, the sound button and the settings place, whose
// two button groups the settings button swaps. Registered while it is shown.
class UIHome : public vx::ComponentOf<UIHome>, public BackHandler {
  public:
    static inline GameStatic<vx::Handle<UIHome>> Instance;

    vx::Handle<vx::SceneObject> logoParent;

    // Whether the home menu's logo is on screen, at rest or on its way out: the run's counters
    // and hint wait for it to go, since it slides up through their places.
    static bool IsLogoShown();
    vx::Handle<vx::SceneObject> homeBottomButtons;
    vx::Handle<vx::Image> UISound;
    vx::Handle<vx::SceneObject> buttons;
    vx::Handle<vx::SceneObject> settingsMoreButton;
    bool isTogglingSettingsButton = false;

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Calls `isDone(true)` in its first step, then slides the logo up and the bar down and hides
    // them. Started on the screen manager; the moves are hosted here.
    vx::Sequence HidingHomeMenu(std::function<void(bool)> isDone);
    // Swaps the two button groups of the settings place; ignored while a swap is under way.
    void ToggleSettingsButton();
    vx::Sequence TogglingSettingsButton();
    // Nothing during play; otherwise the exit confirmation.
    void Back() override;

    // The buttons' handlers.
    void Play();
    void Settings();
    void Rate();
    void Purchase();
    void Achievement();
    void Leaderboard();
    void Sound();

  private:
    void Unregister();
};
