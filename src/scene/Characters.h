#pragma once

#include <vector>

#include "core/Handle.h"
#include "core/SceneObject.h"

namespace vx {
class Engine;
}

// The collectable characters' templates, "char1" ... "char22" in order, each a carousel item
// of the coins screen and the look the running cube puts on:
//   charN   a 150 x 150 tap area at its parent's centre (the carousel moves it by its anchored
//           position): an ItemInfo, a clear image that takes the taps and a button that calls
//           ItemInfo::Select;
//     View  a plain object tipped towards the viewer, so a character at rest shows its top too;
//       Mesh  ItemInfo::itemMeshObject: the character's mesh with its own shared material
//             (named like the id, white; locking tints it), turned as the carousel spins it;
//     Lock  ItemInfo::locker: a dark round badge with a padlock in the lower right corner,
//           inside the tap area, drawn over the mesh, not taking taps.
// The mesh, turned any way, and the badge stay inside the tap area, so items spaced by the
// carousel never meet.
struct Characters {
    static constexpr float kTapSize = 150;
    static constexpr float kMeshSize = 90;   // canvas units the unit-sized mesh spans
    static constexpr float kViewTilt = -20;  // degrees about x

    static std::vector<vx::Handle<vx::SceneObject>> MakeTemplates(vx::Engine& engine);
};
