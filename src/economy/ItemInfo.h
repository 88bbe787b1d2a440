#pragma once

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"

// On every character template: the mesh put on the cube and the lock badge. The template's name
// is its item id ("char1" ... "char22").
class ItemInfo : public vx::ComponentOf<ItemInfo> {
  public:
    vx::Handle<vx::SceneObject> itemMeshObject;
    vx::Handle<vx::SceneObject> locker;

    // The character's tap action in the carousel: choose it, or buy it when it is locked.
    void Select();
};
