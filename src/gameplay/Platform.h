#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"

// One platform of a set. Each time it is enabled it decides its own pickups: the colour switcher
// when the set being activated carries one (then no ruby), else a ruby by the ruby counter.
class Platform : public vx::ComponentOf<Platform> {
  public:
    vx::Handle<vx::SceneObject> ruby;
    vx::Handle<vx::SceneObject> colorSwitcherObj;  // may be absent

    void OnEnable() override;
};
