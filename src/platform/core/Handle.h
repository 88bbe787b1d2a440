#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

class Entity;
class HandleBase;

// Collects the handles constructed while a template tree is being copied, so that the copy can
// point them at its own objects afterwards. Components never list their references by hand.
// The tracker in use belongs to the thread making the copy (Engine::Copy installs it), and its
// pointer is constant-initialised: a handle copied by a static's initialiser, or on another
// thread, reads nothing that may not be there yet and is never tracked by mistake.
class CopyTracker {
  public:
    std::vector<HandleBase*> handles;

    void Track(HandleBase* h) { handles.push_back(h); }
    void Untrack(HandleBase* h);

    // The tracker of the copy in progress on this thread, if any.
    static CopyTracker* active() { return active_; }

    // Makes `tracker` the active one for its lifetime, the outer one again afterwards.
    class Scope {
      public:
        explicit Scope(CopyTracker& tracker) : outer_(active_) { active_ = &tracker; }
        ~Scope() { active_ = outer_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        CopyTracker* outer_;
    };

  private:
    static inline thread_local constinit CopyTracker* active_ = nullptr;
};

// The slot table of one engine: every scene object and component has a slot. A slot's
// generation grows when its entity is destroyed, so a handle taken before reads as absent
// afterwards, even once the slot holds something new. A table's first generation lies above
// every generation that an earlier engine's table handed out, so a handle kept in static data
// from a torn-down engine never names an object of the next one. The null context's table
// keeps nothing: what is made without an engine has slot 0, which no handle resolves. A table
// that keeps nothing is constant-initialised, so the null context is there before any static's
// initialiser runs.
class Registry {
  public:
    struct Slot {
        Entity* entity = nullptr;
        uint32_t generation = 1;
    };

    constexpr explicit Registry(bool keeps)
        : firstGeneration_(keeps ? NextFirstGeneration() : 1), keeps_(keeps) {}
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    uint32_t Add(Entity* entity);
    // Frees `slot` if `entity` is what it holds; anything else (slot 0, another table's entity)
    // is left alone.
    void Remove(uint32_t slot, const Entity* entity);
    Entity* Resolve(uint32_t slot, uint32_t generation) const {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.entity : nullptr;
    }
    uint32_t GenerationOf(uint32_t slot) const {
        return slot < slots_.size() ? slots_[slot].generation : 0;
    }
    size_t LiveCount() const { return slots_.empty() ? 0 : slots_.size() - 1 - free_.size(); }

  private:
    // The first generation of a new keeping table: above every one handed out before.
    static uint32_t NextFirstGeneration();

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    uint32_t firstGeneration_ = 1;
    bool keeps_;
};

// The current engine's slot table (the null one with no engine alive); see EngineContext.
Registry& CurrentRegistry();

// Base of everything a handle can point at.
class Entity {
  public:
    Entity();
    Entity(const Entity&) : Entity() {}
    Entity& operator=(const Entity&) { return *this; }
    virtual ~Entity();

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

  private:
    uint32_t slot_;
    uint32_t generation_;
};

class HandleBase {
  public:
    HandleBase() = default;
    explicit HandleBase(const Entity* e)
        : slot_(e ? e->slot() : 0), generation_(e ? e->generation() : 0) {}
    HandleBase(const HandleBase& o) : slot_(o.slot_), generation_(o.generation_) {
        if (CopyTracker* t = CopyTracker::active()) t->Track(this);
    }
    HandleBase& operator=(const HandleBase& o) {
        slot_ = o.slot_;
        generation_ = o.generation_;
        return *this;
    }
    ~HandleBase() {
        if (CopyTracker* t = CopyTracker::active()) t->Untrack(this);
    }

    Entity* entity() const { return CurrentRegistry().Resolve(slot_, generation_); }
    void Reset(const Entity* e) {
        slot_ = e ? e->slot() : 0;
        generation_ = e ? e->generation() : 0;
    }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    bool SameTarget(const HandleBase& o) const {
        return slot_ == o.slot_ && generation_ == o.generation_;
    }
    // Made from no object (or from one made without an engine): it never names anything.
    bool null() const { return slot_ == 0; }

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
    // Equal when both name the same object, alive or gone, or when both read as absent and one
    // of them is a null handle: handles to two different destroyed objects differ.
    bool operator==(const Handle& o) const {
        if (SameTarget(o)) return true;
        const T* mine = get();
        const T* theirs = o.get();
        if (mine || theirs) return mine == theirs;
        return null() || o.null();
    }
    bool operator==(const T* p) const { return get() == p; }
};

// The registration rule of every manager: the first live instance to wake keeps the slot; a
// registered instance whose object was destroyed reads as absent and may be replaced.
template <class T>
void RegisterInstance(Handle<T>& instance, T* self) {
    if (!instance) instance = self;
}

}  // namespace vx
