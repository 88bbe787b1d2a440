#include "core/Handle.h"

#include <algorithm>

#include "core/EngineContext.h"

namespace vx {

namespace {

// The one number that outlives an engine: the generation the next engine's table starts at.
// Registered instances are handles in static data; they must read as absent once their engine
// is gone, whatever a later engine puts in the same slot.
uint32_t nextFirstGeneration = 1;

}  // namespace

uint32_t Registry::NextFirstGeneration() {
    return nextFirstGeneration;
}

Registry::~Registry() {
    uint32_t highest = firstGeneration_;
    for (const Slot& s : slots_) highest = std::max(highest, s.generation);
    if (keeps_) nextFirstGeneration = std::max(nextFirstGeneration, highest + 1);
}

uint32_t Registry::Add(Entity* entity) {
    if (!keeps_) return 0;
    if (slots_.empty()) slots_.push_back({nullptr, firstGeneration_});  // slot 0: default handles
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({nullptr, firstGeneration_});
    }
    slots_[slot].entity = entity;
    return slot;
}

void Registry::Remove(uint32_t slot, const Entity* entity) {
    if (slot == 0 || slot >= slots_.size() || slots_[slot].entity != entity) return;
    slots_[slot].entity = nullptr;
    ++slots_[slot].generation;
    free_.push_back(slot);
}

Registry& CurrentRegistry() {
    return Context().registry();
}

Entity::Entity()
    : slot_(CurrentRegistry().Add(this)), generation_(CurrentRegistry().GenerationOf(slot_)) {}

Entity::~Entity() {
    CurrentRegistry().Remove(slot_, this);
}

void CopyTracker::Untrack(HandleBase* h) {
    auto it = std::find(handles.rbegin(), handles.rend(), h);
    if (it != handles.rend()) handles.erase(std::next(it).base());
}

}  // namespace vx
