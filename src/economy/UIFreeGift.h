#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"
#include "screens/BackHandler.h"

namespace vx {
class Animator;
class Text;
class UIParticleSystem;
}  // namespace vx

// The free coin gift panel, shown from the game-over screen's coin box: the box drops in, a tap
// opens it, the coins are paid and shown, and back leads to a new game-over screen. Opening the
// box restarts the gift's 24-hour clock and uses up the first-time gift.
class UIFreeGift : public vx::ComponentOf<UIFreeGift>, public BackHandler {
  public:
    static inline GameStatic<vx::Handle<UIFreeGift>> Instance;

    vx::Handle<vx::SceneObject> backButton;
    vx::Handle<vx::SceneObject> tutorial;  // the hint to tap the box
    vx::Handle<vx::SceneObject> UIGiftBox;
    vx::Handle<vx::SceneObject> UIGiftBoxHolder;  // carries the box: it drops in and squashes
    vx::Handle<vx::Text> UIGiftValue;
    vx::Handle<vx::UIParticleSystem> coinParticleSystem;
    vx::Handle<vx::Animator> UIGiftBoxAnimator;  // "triggerToOpen" plays the opening
    bool isToClose = true;                       // whether Back may close the panel
    std::vector<int> giftvalues{20, 20};         // one entry is drawn per gift

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The gift box's tap action. A gift opens once: taps while it opens, or after, take nothing.
    void OpenGiftBox();
    void Back() override;

    vx::Sequence ShowGiftBox();
    vx::Sequence StartToOpen();

  private:
    void GetRandomGiftValue();

    bool opened_ = false;
};
