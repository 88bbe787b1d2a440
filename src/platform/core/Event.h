#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vx {

class Subscription;

namespace detail {

// What an event and its subscriptions share, so that either may go first.
class EventCore {
  public:
    virtual ~EventCore() = default;
    virtual void Remove(uint64_t id) = 0;
};

}  // namespace detail

// A subscriber's hold on an event: the handler stays subscribed while it lives. Destroying it
// (or Reset) unsubscribes, so a component that keeps its subscriptions as members leaves no
// handler behind when it is destroyed. It may outlive the event. Moving it moves the hold.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id)
        : core_(std::move(core)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    // A copy subscribes nothing: a component copied from a template makes its own
    // subscriptions, and the original keeps its.
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription& other) {
        if (this != &other) Reset();
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (id_ == 0) return;
        if (auto core = core_.lock()) core->Remove(id_);
        core_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !core_.expired(); }

  private:
    std::weak_ptr<detail::EventCore> core_;
    uint64_t id_ = 0;
};

// An event with any number of subscribers, called in the order they subscribed. Handlers may
// subscribe and unsubscribe at any time, also from inside a raise: one removed during a raise
// is not called after its removal, one added during a raise is first called by the next raise.
// Raising allocates nothing.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() : core_(std::make_shared<Core>()) {}
    // A copy (of a component copied from a template) starts with no subscriber.
    Event(const Event&) : Event() {}
    // Assigning one drops every subscriber (their subscriptions read as inactive): how a static
    // event goes back to its first state when the game's static data is reset.
    Event& operator=(const Event& other) {
        if (this != &other) core_ = std::make_shared<Core>();
        return *this;
    }

    // Keep the result for as long as the handler should be called.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        Core& core = *core_;
        const uint64_t id = ++core.lastId;
        // The running handlers must not move while they run: one added during a raise waits.
        (core.raising > 0 ? core.added : core.handlers).push_back({id, std::move(handler)});
        return Subscription(core_, id);
    }

    void Raise(Args... args) {
        Core& core = *core_;
        auto keep = core_;  // a handler may destroy this event
        ++core.raising;
        for (size_t i = 0; i < core.handlers.size(); ++i)
            if (core.handlers[i].id != 0) core.handlers[i].handler(args...);
        if (--core.raising == 0) core.Settle();
    }

    bool hasSubscribers() const {
        for (const auto* list : {&core_->handlers, &core_->added})
            for (const auto& h : *list)
                if (h.id != 0) return true;
        return false;
    }
    size_t subscriberCount() const {
        size_t n = 0;
        for (const auto* list : {&core_->handlers, &core_->added})
            for (const auto& h : *list) n += h.id != 0;
        return n;
    }

  private:
    struct Entry {
        uint64_t id;  // 0 once removed
        Handler handler;
    };
    struct Core : detail::EventCore {
        std::vector<Entry> handlers;
        std::vector<Entry> added;  // subscribed during a raise
        uint64_t lastId = 0;
        int raising = 0;
        bool removed = false;

        void Remove(uint64_t id) override {
            for (auto* list : {&handlers, &added})
                for (auto& h : *list)
                    if (h.id == id) {
                        h.id = 0;
                        // The handler may be the one running: it is released after the raise.
                        removed = true;
                        if (raising == 0) Settle();
                        return;
                    }
        }
        void Settle() {
            if (removed) std::erase_if(handlers, [](const Entry& h) { return h.id == 0; });
            removed = false;
            for (Entry& h : added)
                if (h.id != 0) handlers.push_back(std::move(h));
            added.clear();
        }
    };

    std::shared_ptr<Core> core_;
};

}  // namespace vx
