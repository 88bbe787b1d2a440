#pragma once

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace vx::test {

// Makes the system calls SQLite's unix file layer makes fail the way a broken or full disk
// would, through SQLite's own hook for replacing them (what `strace -e inject=...` does from
// outside). Calls are counted per name from when the object is made; while it lives, calls
// `from`..`from + count - 1` of `call` (for "open", only those whose path ends with
// `pathEnds`, and with `onlyWriting` only those asking to write) fail with `error`.
class SyscallFaults {
  public:
    struct Rule {
        std::string call;  // "open", "pread64", "pwrite64" or "ftruncate"
        int error;
        int from = 1;
        int count = INT_MAX;
        std::string pathEnds;
        bool onlyWriting = false;
        int seen = 0;
        int failed = 0;
    };

    explicit SyscallFaults(std::vector<Rule> rules) {
        Active() = this;
        rules_ = std::move(rules);
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        for (const Rule& r : rules_) {
            if (r.call == "open") vfs->xSetSystemCall(vfs, "open", (sqlite3_syscall_ptr)&Open);
            if (r.call == "pread64")
                vfs->xSetSystemCall(vfs, "pread64", (sqlite3_syscall_ptr)&Pread);
            if (r.call == "pwrite64")
                vfs->xSetSystemCall(vfs, "pwrite64", (sqlite3_syscall_ptr)&Pwrite);
            if (r.call == "ftruncate")
                vfs->xSetSystemCall(vfs, "ftruncate", (sqlite3_syscall_ptr)&Ftruncate);
        }
    }
    ~SyscallFaults() { Clear(); }
    SyscallFaults(const SyscallFaults&) = delete;
    SyscallFaults& operator=(const SyscallFaults&) = delete;

    // Puts the real calls back.
    void Clear() {
        if (Active() != this) return;
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        for (const char* name : {"open", "pread64", "pwrite64", "ftruncate"})
            vfs->xSetSystemCall(vfs, name, nullptr);
        Active() = nullptr;
    }
    // How many calls failed.
    int failed() const {
        int n = 0;
        for (const Rule& r : rules_) n += r.failed;
        return n;
    }

  private:
    static SyscallFaults*& Active() {
        static SyscallFaults* active = nullptr;
        return active;
    }
    // True when this call is to fail (errno is then set).
    static bool Fails(const char* call, const char* path = nullptr, int flags = 0) {
        SyscallFaults* self = Active();
        if (!self) return false;
        for (Rule& r : self->rules_) {
            if (r.call != call) continue;
            if (path) {
                const std::string p = path;
                if (!r.pathEnds.empty() &&
                    (p.size() < r.pathEnds.size() ||
                     p.compare(p.size() - r.pathEnds.size(), r.pathEnds.size(), r.pathEnds) != 0))
                    continue;
                if (r.onlyWriting && (flags & O_ACCMODE) == O_RDONLY) continue;
            }
            ++r.seen;
            if (r.seen >= r.from && r.seen - r.from < r.count) {
                ++r.failed;
                errno = r.error;
                return true;
            }
        }
        return false;
    }
    static int Open(const char* path, int flags, int mode) {
        if (Fails("open", path, flags)) return -1;
        return ::open(path, flags | O_CLOEXEC, mode);
    }
    static ssize_t Pread(int fd, void* buf, size_t n, off_t at) {
        if (Fails("pread64")) return -1;
        return ::pread(fd, buf, n, at);
    }
    static ssize_t Pwrite(int fd, const void* buf, size_t n, off_t at) {
        if (Fails("pwrite64")) return -1;
        return ::pwrite(fd, buf, n, at);
    }
    static int Ftruncate(int fd, off_t size) {
        if (Fails("ftruncate")) return -1;
        return ::ftruncate(fd, size);
    }

    std::vector<Rule> rules_;
};

// While it lives, files on this thread are opened with an ordinary user's rights (nobody),
// so a root test run still meets "permission denied"; `folder` is handed to that user. Does
// nothing when the tests do not run as root.
class AsOrdinaryUser {
  public:
    explicit AsOrdinaryUser(const std::string& folder) {
        if (geteuid() != 0) return;
        if (chown(folder.c_str(), kNobody, kNobody) != 0) return;
        setfsgid(kNobody);
        setfsuid(kNobody);
        active_ = true;
    }
    ~AsOrdinaryUser() {
        if (!active_) return;
        setfsuid(0);
        setfsgid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

  private:
    static constexpr uid_t kNobody = 65534;
    bool active_ = false;
};

// Runs `f` with this thread's own rights back (root's, when the tests run as root).
template <class F>
auto WithOwnRights(F f) {
    const int uid = setfsuid(geteuid());
    const int gid = setfsgid(getegid());
    auto result = f();
    setfsgid(gid);
    setfsuid(uid);
    return result;
}

}  // namespace vx::test
