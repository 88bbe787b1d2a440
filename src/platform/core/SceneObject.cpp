/*
 * Keeps an object's links to its parent, children and components in step, and tells the engine
 * when its activity may have changed.
 */
#include "core/SceneObject.h"

#include "core/Engine.h"

namespace vx {

SceneObject::SceneObject(Engine& engine, std::string name, bool isTemplate)
    : engine_(&engine), name_(std::move(name)), template_(isTemplate), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children are freed by the engine in the same sweep; only the links are cut here.
    for (Transform* c : transform_.children_) {
        c->parent_ = nullptr;
        c->dirty_ = false;
        c->MarkDirty();
    }
    if (transform_.parent_) {
        auto& siblings = transform_.parent_->children_;
        std::erase(siblings, &transform_);
    }
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    engine_->OnActiveChanged(*this);
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent()) o = o->parent();
    return *o;
}

// The owner is set and the component stored before the engine hears of it, because it may wake
// inside that call and use its object.
void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    c->object_ = this;
    components_.push_back(std::move(c));
    engine_->OnComponentAttached(ref);
}

// A new parent can change whether the object is active in the hierarchy.
void SceneObject::OnParentChanged() {
    if (inScene_) engine_->OnActiveChanged(*this);
}

}  // namespace vx
