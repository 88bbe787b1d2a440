#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"

// Exactly one object carrying this lives for the whole program: the first to wake. A copy that
// arrives with a reloaded scene destroys itself.
class DontDestroy : public vx::ComponentOf<DontDestroy> {
  public:
    static inline GameStatic<vx::Handle<DontDestroy>> Instance;

    void OnWake() override;
};
