#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "core/Handle.h"
#include "core/Sequence.h"

namespace vx {

class SceneObject;
class Collider;
class Transform;

using TypeId = const void*;

template <class T>
TypeId TypeIdOf() {
    static const char tag = 0;
    return &tag;
}

// Which steps a component type overrides; the dispatcher keeps only those in its frame lists.
enum StepMask : uint8_t {
    kStepFrame = 1,
    kStepAfterUpdate = 2,
};

// A behaviour attached to a scene object. The lifecycle, run by the one dispatcher in Engine:
// wake (once, when first active) -> enable (each activation) -> first frame (once, before the
// first every-frame step) -> every frame -> after-update -> disable (each deactivation) -> destroy.
class Component : public Entity {
  public:
    Component() = default;
    Component(const Component& o) : Entity(o), enabled_(o.enabled_) {}
    ~Component() override;

    virtual void OnWake() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnAfterUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerBegin(Collider& other) {}
    virtual void OnSceneLoaded() {}
    virtual void OnAppPause(bool paused) {}
    // A scene message: a named method with one text argument. Returns whether it was handled.
    virtual bool OnMessage(std::string_view method, std::string_view argument) { return false; }

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual TypeId typeId() const = 0;
    virtual uint8_t steps() const = 0;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return running_; }

    // Starts a frame-stepped sequence hosted by this component; its first step runs inside the
    // call. The sequence stops for good when this object is deactivated or destroyed.
    SequenceHandle Start(Sequence sequence);
    void StopAllSequences();

  private:
    friend class Engine;
    friend class SceneObject;
    friend class Scheduler;
    SceneObject* object_ = nullptr;
    uint64_t order_ = 0;          // creation order; phases run in it
    uint32_t firstSequence_ = 0;  // intrusive list of hosted sequences (slot + 1)
    bool enabled_ = true;
    bool running_ = false;
    bool woken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
};

// Derive game components from ComponentOf<Self>: it supplies copying, the type id and the steps
// the type overrides.
template <class Self, class Base = Component>
class ComponentOf : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    TypeId typeId() const override { return TypeIdOf<Self>(); }
    uint8_t steps() const override {
        uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&Self::OnFrame), void (Component::*)()>)
            m |= kStepFrame;
        if constexpr (!std::is_same_v<decltype(&Self::OnAfterUpdate), void (Component::*)()>)
            m |= kStepAfterUpdate;
        return m;
    }
};

}  // namespace vx
