#include "sys/ThreadReaper.h"

#include <system_error>
#include <utility>

namespace vx {

ThreadReaper::~ThreadReaper() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    if (reaper_.joinable()) reaper_.join();
    // Only when the reaper's own thread could not be started.
    for (std::thread& t : pending_)
        if (t.joinable()) t.join();
}

void ThreadReaper::Adopt(std::thread worker) {
    if (!worker.joinable()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    ++adopted_;
    if (background_) {
        pending_.push_back(std::move(worker));
        if (!reaper_.joinable()) {
            try {
                reaper_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                // No thread to spare: the worker waits in the list for the destructor.
            }
        }
        lock.unlock();
        wake_.notify_one();
        return;
    }
    lock.unlock();
    worker.join();
    lock.lock();
    ++joined_;
}

uint64_t ThreadReaper::adopted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return adopted_;
}

uint64_t ThreadReaper::joined() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return joined_;
}

void ThreadReaper::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return done_ || !pending_.empty(); });
        if (pending_.empty()) return;  // done, and nothing left to join
        std::thread next = std::move(pending_.back());
        pending_.pop_back();
        lock.unlock();
        next.join();
        lock.lock();
        ++joined_;
    }
}

}  // namespace vx
