#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace vx {

class Component;

// Frames of sequences come from size-classed free lists that are never given back, so starting
// a sequence in steady play makes no heap allocation once the pool has warmed up.
namespace FramePool {
void* Allocate(size_t size);
void Free(void* p, size_t size);
size_t SystemAllocations();  // how many blocks were taken from the heap so far
}  // namespace FramePool

// The closed set of waits a sequence step may end with.
struct NextFrame {};   // resume in the next frame's sequence phase
struct EndOfFrame {};  // resume after this frame has been rendered
// Seconds of scaled time. One object may be awaited by many sequences at once; each counts from
// the moment it began to wait.
struct WaitSeconds {
    float seconds;
};

class SequenceHandle;

// A frame-stepped sequence: a coroutine that a component hosts. Building one runs nothing; the
// host's Start() runs its first step inside the call.
class [[nodiscard]] Sequence {
  public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(CoHandle) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        uint32_t id = 0;  // the scheduler's slot, set when started

        static void* operator new(size_t n) { return FramePool::Allocate(n); }
        static void operator delete(void* p, size_t n) { FramePool::Free(p, n); }

        Sequence get_return_object() { return Sequence(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct FrameAwaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(CoHandle h) const;
            void await_resume() const noexcept {}
        };
        struct EndAwaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(CoHandle h) const;
            void await_resume() const noexcept {}
        };
        struct SecondsAwaiter {
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(CoHandle h) const;
            void await_resume() const noexcept {}
        };
        struct ChildAwaiter {
            uint32_t slot, generation;
            bool await_ready() const;
            bool await_suspend(CoHandle h) const;
            void await_resume() const noexcept {}
        };

        FrameAwaiter await_transform(NextFrame) { return {}; }
        EndAwaiter await_transform(EndOfFrame) { return {}; }
        SecondsAwaiter await_transform(const WaitSeconds& w) { return {w.seconds}; }
        ChildAwaiter await_transform(const SequenceHandle& h);
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (h_) h_.destroy();
    }
    explicit operator bool() const { return static_cast<bool>(h_); }
    CoHandle Release() { return std::exchange(h_, {}); }

  private:
    explicit Sequence(CoHandle h) : h_(h) {}
    CoHandle h_;
};

// Refers to a started sequence; reads as not running once it has ended or was stopped.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    SequenceHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
    bool running() const;
    void Stop() const;
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

  private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

inline Sequence::promise_type::ChildAwaiter Sequence::promise_type::await_transform(
    const SequenceHandle& h) {
    return {h.slot(), h.generation()};
}

}  // namespace vx
