#include "gameplay/ObjectPool.h"

#include "core/Engine.h"

void ObjectPool::OnWake() {
    vx::RegisterInstance(Get, this);
}

void ObjectPool::PreloadObjects(int totalPreloadObjects, vx::SceneObject& prefab,
                                vx::Transform& parent, ObjectList& list) {
    for (int i = 0; i < totalPreloadObjects; ++i) Create(prefab, parent, list);
}

vx::SceneObject* ObjectPool::Object(vx::SceneObject& prefab, vx::Transform& parent,
                                    ObjectList& list) {
    for (const auto& entry : list) {
        vx::SceneObject* o = entry.get();
        if (o && !o->activeSelf() && o->name() == prefab.name()) return o;
    }
    return Create(prefab, parent, list);
}

vx::SceneObject* ObjectPool::Create(vx::SceneObject& prefab, vx::Transform& parent,
                                    ObjectList& list) {
    // The copy is made inactive, so a pooled copy neither wakes nor enables before its first use
    // (its platforms would otherwise consult the pickup counters while the pool fills).
    const bool wasActive = prefab.activeSelf();
    prefab.SetActive(false);
    vx::SceneObject* copy = vx::Engine::Current().Copy(prefab, &parent.object());
    prefab.SetActive(wasActive);
    copy->SetName(prefab.name());
    list.emplace_back(copy);
    return copy;
}
