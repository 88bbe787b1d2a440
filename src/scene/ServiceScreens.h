#pragma once

#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "foundation/GameStatic.h"
#include "screens/BackHandler.h"
#include "sdk/GameServicesScreens.h"

namespace vx {
class Canvas;
class Engine;
class Text;
}  // namespace vx

// The desktop game services' own screens, drawn by the game on a canvas of their own above the
// scene's: the leaderboard (the scores, the player's best marked) and the seven achievements
// (the unlocked ones shown as such). One lives for the whole program; while a screen is shown it
// covers the game and takes the back key, and its back button or the key return to the game.
class ServiceScreens : public vx::ComponentOf<ServiceScreens>,
                       public vx::GameServicesScreens,
                       public BackHandler {
  public:
    static constexpr const char* kBackButton = "ServiceBackButton";
    static constexpr int kSortingOrder = 60;  // above the dialog, below the fade overlay

    static inline GameStatic<vx::Handle<ServiceScreens>> Instance;

    // Makes the screens (once) and installs them in the engine context.
    static void Make(vx::Engine& e);

    vx::Handle<vx::Canvas> canvas;
    vx::Handle<vx::Text> title, subtitle;
    vx::Handle<vx::SceneObject> list;  // the rows' parent

    void OnWake() override;
    void OnDestroy() override;

    void ShowLeaderboard(std::string_view player,
                         const std::vector<vx::LeaderboardRow>& rows) override;
    void ShowAchievements(const std::vector<vx::AchievementRow>& rows) override;
    bool isShown() const;
    // Back to the game (the back button and the back key).
    void Close();
    void Back() override { Close(); }

    // What the screen shows now, for tests: one entry per row.
    std::vector<vx::Handle<vx::SceneObject>> rows;

  private:
    void Open();
    void ClearRows();

    vx::Handle<vx::SceneObject> previousBackPanel_;
    vx::Handle<vx::SceneObject> badge_[2];  // leaderboard, achievements
};
