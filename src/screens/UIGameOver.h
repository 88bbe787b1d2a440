#pragma once

#include "core/Component.h"
#include "core/Handle.h"

// The game-over screen panel. Like every panel it takes over the registration when it appears
// and gives it up when it goes away; its buttons and showing sequence come with the screen itself.
class UIGameOver : public vx::ComponentOf<UIGameOver> {
  public:
    static inline vx::Handle<UIGameOver> Instance;

    void OnWake() override;
    void OnDestroy() override;
};
