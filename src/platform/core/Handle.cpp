#include "core/Handle.h"

#include <algorithm>

namespace vx {

CopyTracker* CopyTracker::active = nullptr;

Registry& Registry::Get() {
    static Registry registry;
    return registry;
}

uint32_t Registry::Add(Entity* entity) {
    if (slots_.empty()) slots_.emplace_back();  // slot 0 stays empty: default handles miss
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].entity = entity;
    return slot;
}

void Registry::Remove(uint32_t slot) {
    slots_[slot].entity = nullptr;
    ++slots_[slot].generation;
    free_.push_back(slot);
}

void CopyTracker::Untrack(HandleBase* h) {
    auto it = std::find(handles.rbegin(), handles.rend(), h);
    if (it != handles.rend()) handles.erase(std::next(it).base());
}

}  // namespace vx
