#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"
#include "screens/BackHandler.h"

// The free coin gift panel, shown from the game-over screen's coin box. The gift box itself
// comes with the gift; for now the panel can only be left, back to a new game-over screen.
class UIFreeGift : public vx::ComponentOf<UIFreeGift>, public BackHandler {
  public:
    static inline GameStatic<vx::Handle<UIFreeGift>> Instance;

    bool isToClose = true;  // whether Back may close the panel

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Back() override;
};
