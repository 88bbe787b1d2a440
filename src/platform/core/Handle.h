#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

class Entity;

// Every scene object and component lives in one slot table. A slot's generation grows when its
// entity is destroyed, so a handle taken before reads as absent afterwards, even once the slot
// holds something new.
class Registry {
public:
    struct Slot {
        Entity* entity = nullptr;
        uint32_t generation = 1;
    };

    static Registry& Get();

    uint32_t Add(Entity* entity);
    void Remove(uint32_t slot);
    Entity* Resolve(uint32_t slot, uint32_t generation) const {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.entity : nullptr;
    }
    uint32_t GenerationOf(uint32_t slot) const { return slots_[slot].generation; }
    size_t LiveCount() const { return slots_.size() - free_.size(); }

private:
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// Base of everything a handle can point at.
class Entity {
public:
    Entity() : slot_(Registry::Get().Add(this)), generation_(Registry::Get().GenerationOf(slot_)) {}
    Entity(const Entity&) : Entity() {}
    Entity& operator=(const Entity&) { return *this; }
    virtual ~Entity() { Registry::Get().Remove(slot_); }

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

private:
    uint32_t slot_;
    uint32_t generation_;
};

class HandleBase;

// Collects the handles constructed while a template tree is being copied, so that the copy can
// point them at its own objects afterwards. Components never list their references by hand.
class CopyTracker {
public:
    static CopyTracker* active;
    std::vector<HandleBase*> handles;

    void Track(HandleBase* h) { handles.push_back(h); }
    void Untrack(HandleBase* h);
};

class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(const Entity* e)
        : slot_(e ? e->slot() : 0), generation_(e ? e->generation() : 0) {}
    HandleBase(const HandleBase& o) : slot_(o.slot_), generation_(o.generation_) {
        if (CopyTracker::active) CopyTracker::active->Track(this);
    }
    HandleBase& operator=(const HandleBase& o) {
        slot_ = o.slot_;
        generation_ = o.generation_;
        return *this;
    }
    ~HandleBase() {
        if (CopyTracker::active) CopyTracker::active->Untrack(this);
    }

    Entity* entity() const { return Registry::Get().Resolve(slot_, generation_); }
    void Reset(const Entity* e) {
        slot_ = e ? e->slot() : 0;
        generation_ = e ? e->generation() : 0;
    }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    bool SameTarget(const HandleBase& o) const {
        return slot_ == o.slot_ && generation_ == o.generation_;
    }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 never matches a live slot: a default handle is absent
};

// A weak, generation-checked reference to a scene object or a component.
template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* p) : HandleBase(p) {}
    Handle(const Handle&) = default;
    Handle& operator=(const Handle&) = default;
    Handle& operator=(const T* p) {
        Reset(p);
        return *this;
    }

    T* get() const { return static_cast<T*>(entity()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
};

// The registration rule of every manager: the first live instance to wake keeps the slot; a
// registered instance whose object was destroyed reads as absent and may be replaced.
template <class T>
void RegisterInstance(Handle<T>& instance, T* self) {
    if (!instance) instance = self;
}

}  // namespace vx
