/*
 * Forwards a component's requests to the engine behind its scene object; SetEnabled also works
 * before the component is attached, while the other calls need object_ to be set.
 */
#include "core/Component.h"

#include "core/Engine.h"

namespace vx {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->engine().OnComponentEnabledChanged(*this);
}

SequenceHandle Component::Start(Sequence sequence) {
    return object_->engine().scheduler().Start(*this, std::move(sequence));
}

void Component::StopAllSequences() {
    object_->engine().scheduler().StopAllOf(*this);
}

}  // namespace vx
