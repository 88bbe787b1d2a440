#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vx {

// Joins worker threads that have been told to stop, on a thread of its own, so that no frame
// waits for a worker to finish what it is in the middle of. A thread handed over must already
// know to end and must own (or share) everything it still touches. The destructor joins every
// thread handed over, then its own: nothing handed to it outlives it.
class ThreadReaper {
  public:
    // With `background` false a thread handed over is joined at once, by the caller.
    explicit ThreadReaper(bool background = true) : background_(background) {}
    ~ThreadReaper();
    ThreadReaper(const ThreadReaper&) = delete;
    ThreadReaper& operator=(const ThreadReaper&) = delete;

    void Adopt(std::thread worker);
    // Threads handed over, and those of them joined, so far.
    uint64_t adopted() const;
    uint64_t joined() const;

  private:
    void Run();

    const bool background_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> pending_;
    bool done_ = false;
    uint64_t adopted_ = 0;
    uint64_t joined_ = 0;
    std::thread reaper_;
};

}  // namespace vx
