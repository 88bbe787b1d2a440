#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "foundation/GameStatic.h"

// Copies of templates kept for reuse. The pool holds no list of its own: each caller passes the
// list its copies live in, and the copies stay children of the parent they were made under.
class ObjectPool : public vx::ComponentOf<ObjectPool> {
  public:
    using ObjectList = std::vector<vx::Handle<vx::SceneObject>>;

    static inline GameStatic<vx::Handle<ObjectPool>> Get;

    void OnWake() override;

    // Makes `totalPreloadObjects` inactive copies of `prefab` under `parent`, appended to `list`.
    static void PreloadObjects(int totalPreloadObjects, vx::SceneObject& prefab,
                               vx::Transform& parent, ObjectList& list);
    // The first inactive copy of `prefab` in `list` (same name), or a new one. Still inactive.
    vx::SceneObject* Object(vx::SceneObject& prefab, vx::Transform& parent, ObjectList& list);

  private:
    static vx::SceneObject* Create(vx::SceneObject& prefab, vx::Transform& parent,
                                   ObjectList& list);
};
