#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "core/Engine.h"

namespace vx {

// A browser page has one thread.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kOneThread = true;
#else
inline constexpr bool kOneThread = false;
#endif

// Runs `work` on a thread of its own and hands its result back to the main loop through
// Engine::Post, so the main thread never waits for it: not to start it, not to drop it. Dropping
// the owner before the result is in lets the work finish on its own and throws the result away;
// the thread is never joined. Without an engine the work runs at once, in the constructor.
template <class T>
class OffMainThread {
  public:
    explicit OffMainThread(std::function<T()> work) : shared_(std::make_shared<Shared>()) {
        if (!Engine::HasCurrent()) {
            shared_->result = work();
            return;
        }
        shared_->engine = &Engine::Current();
        if (kOneThread) {
            // The work runs now, and its result still arrives through the main loop, as it does
            // from a thread.
            auto result = std::make_shared<T>(work());
            shared_->engine->Post(
                [shared = shared_, result] { shared->result = std::move(*result); });
            return;
        }
        std::thread([shared = shared_, work = std::move(work)]() mutable {
            auto result = std::make_shared<T>(work());
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (!shared->engine) return;
            shared->engine->Post([shared, result] { shared->result = std::move(*result); });
        }).detach();
    }
    ~OffMainThread() {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->engine = nullptr;
    }
    OffMainThread(const OffMainThread&) = delete;
    OffMainThread& operator=(const OffMainThread&) = delete;

    // Main loop only: whether the result has been handed back, and the result.
    bool done() const { return shared_->result.has_value(); }
    T& result() { return *shared_->result; }

  private:
    struct Shared {
        std::mutex mutex;
        Engine* engine = nullptr;  // cleared by the owner under `mutex` when it goes
        std::optional<T> result;   // written and read on the main loop only
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace vx
