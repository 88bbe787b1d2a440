#pragma once

#include <cstdio>
#include <string>

namespace vx {

// The player's files are theirs alone: made 0600 whatever the umask, and a file of ours left
// readable by others (by an older build) loses those rights when it is next opened. Rights the
// owner lacks are never added, so a file made read-only stays read-only.

// open(2) with O_CREAT and O_CLOEXEC added to `flags`; -1 with errno on failure.
int OpenPrivate(const std::string& path, int flags);
// fopen for `mode` "w", "wb", "a" or "ab" on a private file; nullptr with errno on failure.
std::FILE* OpenPrivateStream(const std::string& path, const char* mode);
// Takes group and other rights away from an existing file or folder; false when it cannot.
bool MakePrivate(const std::string& path);

}  // namespace vx
