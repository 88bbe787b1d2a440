#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Transform.h"

namespace vx {

class Engine;

// A node of the scene (or of a template tree): name, tag, layer, active flag, transform and
// components. It is active in the hierarchy when it and all its parents are active.
class SceneObject : public Entity {
  public:
    SceneObject(Engine& engine, std::string name, bool isTemplate);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool isTemplate() const { return template_; }
    bool isDestroyPending() const { return destroyPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const {
        return transform_.parent() ? &transform_.parent()->object() : nullptr;
    }
    void SetParent(SceneObject* parent, bool worldPositionStays = true) {
        transform_.SetParent(parent ? &parent->transform() : nullptr, worldPositionStays);
    }
    SceneObject& root();

    // Adds a component. On an object active in the scene it wakes and enables inside this call.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() {
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->object().GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Engine& engine() const { return *engine_; }

  private:
    friend class Engine;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool activeInHierarchy_ = false;
    bool template_ = false;
    bool inScene_ = false;  // created, built and handed to the dispatcher
    bool destroyPending_ = false;
    bool keptAcrossLoads_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace vx
