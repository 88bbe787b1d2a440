#pragma once

#include <chrono>
#include <string>

namespace vx {

// An advisory, whole-file lock (flock) on a lock file, held from Acquire until Release or the
// end of the object; another process asking for the same file is refused meanwhile. The kernel
// drops it when the process ends, however it ends. A child made by fork shares it; Release in
// the child does not drop it for the parent.
class FolderLock {
  public:
    enum class Result { Held, Taken, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Creates `path` if needed and locks it, trying again for up to `wait` while another
    // process holds it: Held, Taken (another process has it) or Failed (`why` says why).
    Result Acquire(const std::string& path, std::chrono::milliseconds wait, std::string& why);
    void Release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace vx
