#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"
#include "screens/BackHandler.h"

// The character gift panel, shown from the game-over screen's character box. The box that
// turns 100 coins into a character comes with the gift; for now the panel can only be left,
// back to a new game-over screen.
class UICharacterGift : public vx::ComponentOf<UICharacterGift>, public BackHandler {
  public:
    static inline GameStatic<vx::Handle<UICharacterGift>> Instance;

    bool isToClose = true;  // whether Back may close the panel

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Back() override;
};
