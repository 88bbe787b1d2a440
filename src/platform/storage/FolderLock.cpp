#include "storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace vx {

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Acquire(const std::string& path, std::chrono::milliseconds wait,
                                       std::string& why) {
    if (fd_ >= 0) return Result::Held;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A lock file we may not write can still be locked.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        const int error = errno;
        if (error == EINTR) continue;
        // A file system without locks: nothing can be locked there, so nothing is refused.
        if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) break;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
            close(fd);
            if (error == EWOULDBLOCK) return Result::Taken;
            why = "cannot lock " + path + ": " + std::strerror(error);
            return Result::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fd_ = fd;
    return Result::Held;
}

void FolderLock::Release() {
    // Closing, not LOCK_UN: a forked child closing its copy leaves its parent's lock alone.
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace vx
