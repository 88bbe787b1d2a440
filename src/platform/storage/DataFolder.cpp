/*
 * Finds the folder for the game's data and reads, writes and lists files in it. ReadFile,
 * WriteFile and ListFiles first pass their path through ResolveDataPath, which for a relative one
 * asks DataFolder and so creates the folder when it is missing. A write fills a temporary file and
 * renames it over the target, so a reader opens either the old contents or the new. One mutex
 * guards both the override and the remembered private folder.
 */
#include "storage/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "sys/Log.h"
#include "sys/PrivateFile.h"

namespace vx {

namespace fs = std::filesystem;

namespace {

// Shared by WriteFile, which starts its temporary names with it, and ListFiles, which skips names
// that start so.
constexpr std::string_view kTempPrefix = ".vxtmp-";

std::mutex g_overrideMutex;
std::string g_override;
std::string g_private;  // the folder last made private, so it is not asked again every call
std::atomic<uint64_t> g_tempCounter{0};

// An unset or empty HOME falls back to the user database, and failing that to the current folder.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// The folder the game keeps its data in; `chosen` tells whether the player named it.
std::string ChosenFolder(bool* chosen) {
    {
        // The override is copied under the lock, since SetDataFolderOverride may replace the
        // string from another thread.
        std::lock_guard<std::mutex> lock(g_overrideMutex);
        *chosen = !g_override.empty();
        if (*chosen) return g_override;
    }
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / "vexlor").string();
    return (fs::path(HomeFolder()) / ".local" / "share" / "vexlor").string();
}

// One write may take fewer bytes than asked: if 4096 of 10000 are taken, the next call starts at
// 4096 with 5904 left. A return of 0 counts as failure, so the loop cannot spin without progress.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the missing folders on the way to `folder` the player's alone, as the data folder is.
void MakeFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    // Climbs until a folder exists. If only /a exists on the way to /a/b/c, this collects /a/b/c
    // and then /a/b, and the reversed loop below makes /a/b first.
    for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        // The root is its own parent, so without this the climb might not end.
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) mkdir(it->c_str(), 0700);
}

// The rename changes the folder, not the file, so the folder needs its own flush for the new name
// to last through a crash. A failure here does not change WriteFile's answer.
void SyncFolder(const fs::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

std::string DataFolder() {
    bool chosen = false;
    std::string folder = ChosenFolder(&chosen);
    std::error_code ec;
    // A folder made here is the player's alone, and so is the game's own default one even if an
    // older build left it open; a folder the player named that was already there is theirs to
    // set.
    const bool made = fs::create_directories(folder, ec);
    if (ec) {
        Log("store: cannot create data folder " + folder + ": " + ec.message());
    } else if (made || !chosen) {
        // ChosenFolder has already let go of this mutex, which cannot be locked twice by one
        // thread. When MakePrivate returns false, g_private stays as it was and the next call
        // tries again.
        std::lock_guard<std::mutex> lock(g_overrideMutex);
        if (g_private != folder && MakePrivate(folder)) g_private = folder;
    }
    return folder;
}

void SetDataFolderOverride(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    g_override = path;
}

std::optional<std::string> ResolveDataPath(const std::string& relativeOrAbsolutePath) {
    const fs::path path(relativeOrAbsolutePath);
    if (path.is_absolute()) return path.string();
    const fs::path normal = path.lexically_normal();
    // After normalising, a path that climbs out begins with "..": "saves/../../x" becomes "../x"
    // and is refused, while "saves/../x" becomes "x" and passes.
    if (!normal.empty() && *normal.begin() == "..") {
        Log("store: refused a path that leaves the data folder: " + relativeOrAbsolutePath);
        return std::nullopt;
    }
    fs::path full = fs::path(DataFolder());
    // An empty path or "." stands for the data folder itself, so nothing is appended.
    if (!normal.empty() && normal != ".") full /= normal;
    return full.string();
}

bool WriteFile(const std::string& relativeOrAbsolutePath, std::span<const uint8_t> bytes,
               bool flush) {
    const std::optional<std::string> resolved = ResolveDataPath(relativeOrAbsolutePath);
    if (!resolved) return false;
    const fs::path target(*resolved);
    // The empty path needs its own test: it resolves to the data folder, whose last part would
    // pass for a file name. A path ending in a slash has no file name.
    if (relativeOrAbsolutePath.empty() || !target.has_filename()) {
        Log("store: cannot write a file without a name: " + relativeOrAbsolutePath);
        return false;
    }
    const fs::path folder = target.parent_path();
    std::error_code ec;
    MakeFolders(folder);
    if (fs::is_directory(target, ec)) {
        Log("store: cannot write " + target.string() + ": it is a folder");
        return false;
    }

    // The temporary name is unique to this process and call; O_EXCL never reuses a leftover.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The temporary file lies beside the target because rename does not work across file
        // systems.
        temp = (folder / (std::string(kTempPrefix) + target.filename().string() + "." +
                          std::to_string(getpid()) + "." + std::to_string(g_tempCounter++)))
                   .string();
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only a name already in use is worth another try, as the counter then gives a new one.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Log("store: cannot write " + target.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes) && (!flush || fsync(fd) == 0);
    // Saved now because close may overwrite errno before the message is made.
    int error = errno;
    // close stands first in the condition so that it runs even when the write failed.
    ok = close(fd) == 0 && ok;
    if (ok) {
        if (rename(temp.c_str(), target.c_str()) == 0) {
            if (flush) SyncFolder(folder);
            return true;
        }
        error = errno;
    }
    Log("store: cannot write " + target.string() + ": " + std::strerror(error));
    unlink(temp.c_str());
    return false;
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& relativeOrAbsolutePath) {
    const std::optional<std::string> resolved = ResolveDataPath(relativeOrAbsolutePath);
    if (!resolved) return std::nullopt;
    const int fd = open(resolved->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(fd);
    return bytes;
}

std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    const std::optional<std::string> resolved = ResolveDataPath(folder);
    if (!resolved) return names;
    std::error_code ec;
    // An error ends the loop without throwing: a folder that cannot be opened gives an empty list,
    // a later failure the names found so far.
    for (fs::directory_iterator it(*resolved, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (name.starts_with(kTempPrefix)) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vx
