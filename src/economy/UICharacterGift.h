#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "economy/ItemInfo.h"
#include "foundation/GameStatic.h"
#include "screens/BackHandler.h"

namespace vx {
class Animator;
class UIParticleSystem;
}  // namespace vx

// The character gift panel, shown from the game-over screen's character box: a carrier brings
// a gift box in, the use-coins button sets it down and opens it, a character not owned yet is
// bought for 100 coins and shown spinning, and on the way back it becomes the player's cube.
class UICharacterGift : public vx::ComponentOf<UICharacterGift>, public BackHandler {
  public:
    static inline GameStatic<vx::Handle<UICharacterGift>> Instance;

    vx::Handle<vx::SceneObject> UIBackButton;
    vx::Handle<vx::SceneObject> UIUseCoinButton;
    vx::Handle<vx::SceneObject> UICharacterShowCase;
    vx::Handle<vx::SceneObject> UICharacterMeshParent;  // holds the copy of the won mesh
    vx::Handle<vx::SceneObject> UICar;  // drives in from where the scene puts it, and away
    vx::Handle<vx::SceneObject> UIGiftBox;
    vx::Handle<vx::SceneObject> UIGiftBoxHolder;  // under the box; grows as it is set down
    vx::Handle<vx::Animator> UIGiftBoxAnimator;   // "triggerToOpen" plays the opening
    vx::Handle<vx::UIParticleSystem> particle;
    // True while the panel may be left and the box opened; false while it opens.
    bool isToClose = true;
    vx::Handle<ItemInfo> info;  // the character won (its template's), or none

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The use-coins button's action; presses while the box opens are ignored.
    void OpenGiftBox();
    void Back() override;

    vx::Sequence ShowGiftBox();
    vx::Sequence StartToOpen();

  private:
    void ShowcaseCharacter();
};
