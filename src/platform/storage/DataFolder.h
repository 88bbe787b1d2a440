#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx {

// The app's data folder: the override if one is set (--data-dir), else $XDG_DATA_HOME/vexlor,
// else ~/.local/share/vexlor. Created (with its parents) if missing; on failure it is logged and
// the path is still returned.
std::string DataFolder();

// An empty path removes the override.
void SetDataFolderOverride(const std::string& path);

// A path inside the data folder for `relative`, or std::nullopt (logged) when it would leave the
// folder through "..". An absolute path is returned as it is.
std::optional<std::string> ResolveDataPath(const std::string& relativeOrAbsolutePath);

// Writes the whole file or nothing: the bytes go to a temporary file beside it, are flushed to
// disk and renamed over the target, so a crash never leaves half a file. Missing folders on the
// way are created. A relative path is inside the data folder. Without `flush` the file is renamed
// into place unflushed: for a file that is worth nothing after a crash anyway, whose reader can
// tell a torn one (a cache with a checksum).
bool WriteFile(const std::string& relativeOrAbsolutePath, std::span<const uint8_t> bytes,
               bool flush = true);

// The whole file, or std::nullopt when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& relativeOrAbsolutePath);

// The names of the regular files in `folder` (relative to the data folder, or absolute; empty is
// the data folder itself), sorted; unfinished temporary files of WriteFile are left out.
std::vector<std::string> ListFiles(const std::string& folder);

}  // namespace vx
