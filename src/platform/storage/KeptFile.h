#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Files a start keeps for the next one to read instead of making their contents again (pictures
// drawn by code, linked GPU programs). Each holds its bytes under a key that names what made
// them (a build, a driver) and a checksum of what follows the key. A file under another key, cut
// short, grown or changed reads as nothing, and the next KeepFile writes over it. Paths are
// absolute or inside the data folder.

// Writes `bytes` under `key` as WriteFile does (private, renamed into place), without the flush,
// since a torn file only fails its checksum. False (logged, naming `what`) when it cannot.
bool KeepFile(const std::string& path, std::string_view key, std::span<const uint8_t> bytes,
              std::string_view what);
// The bytes kept at `path` under `key`, or std::nullopt.
std::optional<std::vector<uint8_t>> ReadKeptFile(const std::string& path, std::string_view key);

}  // namespace vx
