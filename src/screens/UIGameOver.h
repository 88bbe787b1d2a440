#pragma once

#include <functional>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "render/Color.h"
#include "screens/BackHandler.h"
#include "ui/Text.h"
#include "ui/UIParticleSystem.h"

// The game-over screen: it turns the run's counters white, moves the score to its game-over
// place, slides its bottom bar in and shows the offers that are due. Made by the screen manager
// a quarter of a second after the fall; every new copy plays its showing again.
class UIGameOver : public vx::ComponentOf<UIGameOver>, public BackHandler {
  public:
    static inline GameStatic<vx::Handle<UIGameOver>> Instance;
    // The coins a rewarded video or the social page's like gives; the offers show it.
    static constexpr int kCoinReward = 20;

    vx::Handle<vx::SceneObject> UIGameOverBottomButtons;
    vx::Handle<vx::SceneObject> UICharacterGiftBox;
    vx::Handle<vx::SceneObject> UICoinBox;
    vx::Handle<vx::SceneObject> UIGetCoinWithVideo;
    vx::Handle<vx::SceneObject> UIFBLike;
    vx::Handle<vx::UIParticleSystem> coinParticle;
    // No operation writes these: the score display shows the run's score and best.
    vx::Handle<vx::Text> UIGameOverScore, UIGameOverBestScore;

    void OnWake() override;
    // Starts StartShowing on the screen manager, so it does not hang on this panel's activity.
    void OnEnable() override;
    void OnDestroy() override;

    vx::Sequence StartShowing();
    vx::Sequence ChangeTextColor(vx::Handle<vx::Text> text, vx::Color c);
    // Slides the bar away, calls back and destroys the panel. No flow of the game calls it.
    void Hide(std::function<void(bool)> isDone);
    vx::Sequence Hiding(std::function<void(bool)> done);

    // The buttons' handlers.
    void Replay();
    void Home();
    void Share();
    void Rate();
    void Purchase();
    void Settings();
    void OpenFreeGiftPanel();
    void OpenCharacterGiftPanel();
    // The video reward pays 20 coins whether the video was watched to its end or closed early.
    void GetCoinWithVideoWatch();
    // 20 coins once, then the offer never comes back; opens the game's social page.
    void FBLike();
    // Home behind the fade; never quits.
    void Back() override;
};
