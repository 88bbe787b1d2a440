#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "support/Eventually.h"

namespace vx::test {

// A clip file the test feeds by hand: a named pipe, so the player's reads wait for the test.
// Should the test itself hang on its reader, a watchdog ends the file after a long while, and
// the test sees that it did.
class HeldClip {
  public:
    explicit HeldClip(std::string path) : path_(std::move(path)) {
        std::signal(SIGPIPE, SIG_IGN);  // a reader that gave up is no reason to end the tests
        ok_ = ::mkfifo(path_.c_str(), 0600) == 0;
        watchdog_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!wake_.wait_for(lock, std::chrono::seconds(30), [&] { return ended_; })) {
                lock.unlock();
                byWatchdog_ = true;
                End();
            }
        });
    }
    ~HeldClip() {
        End();
        watchdog_.join();
    }
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }
    // Gives the waiting reader `bytes`; it then waits for more.
    bool Give(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!Connect()) return false;
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }
    // The end of the file: the reader's waiting open or read returns. A reader that has not
    // reached its open yet is waited for.
    void End() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ended_) return;
            Eventually([&] { return Connect(); });
            if (fd_ >= 0) ::close(fd_);
            fd_ = -1;
            ended_ = true;
        }
        wake_.notify_all();
    }
    bool ended() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ended_;
    }
    bool endedByWatchdog() const { return byWatchdog_; }

  private:
    // Opens the writing end once a reader has the file open.
    bool Connect() {
        if (fd_ >= 0) return true;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd_ < 0) return false;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return true;
    }

    const std::string path_;
    bool ok_ = false;
    int fd_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool ended_ = false;
    std::atomic<bool> byWatchdog_{false};
    std::thread watchdog_;
};

// Where the first frame's sample ends in an MP4 of one chunk: the chunk's offset (the first
// entry of "stco") plus the first sample's size (of "stsz"); 0 when neither is found.
inline size_t FirstSampleEnd(const std::string& mp4) {
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(mp4[at + i]);
        return static_cast<size_t>(v);
    };
    const size_t sizes = mp4.find("stsz"), chunks = mp4.find("stco");
    if (sizes == std::string::npos || chunks == std::string::npos) return 0;
    const size_t fixed = word(sizes + 8);
    return word(chunks + 12) + (fixed ? fixed : word(sizes + 16));
}

}  // namespace vx::test
