/*
 * Keeps files to their owner: new ones are created with mode 0600, and existing ones lose their
 * group and other permissions.
 */
#include "sys/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace vx {

namespace {

// O_CREAT leaves an existing file's mode alone, hence this step: 0644 & 07700 gives 0600.
void Tighten(int fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) fchmod(fd, st.st_mode & 07700);
}

}  // namespace

int OpenPrivate(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) Tighten(fd);
    return fd;
}

std::FILE* OpenPrivateStream(const std::string& path, const char* mode) {
    const bool append = mode[0] == 'a';
    const int fd = OpenPrivate(path, O_WRONLY | (append ? O_APPEND : O_TRUNC));
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, append ? "a" : "w");
    // Once fdopen succeeds, the stream owns the descriptor; only on failure is it closed here.
    if (!f) close(fd);
    return f;
}

bool MakePrivate(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & 077) == 0) return true;
    return chmod(path.c_str(), st.st_mode & 07700) == 0;
}

}  // namespace vx
