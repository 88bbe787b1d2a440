#pragma once

// The game's services for a benchmark: a data folder of its own under the temp folder, emptied
// first, and the seed 7, so every run measures the same game.
#include <filesystem>
#include <string>

#include "app/Game.h"

namespace bench {

inline std::filesystem::path StartGameServices(const std::string& folderName) {
    const auto folder = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::remove_all(folder);
    vx::Options options;
    options.dataDir = folder.string();
    options.seed = 7;
    vx::StartServices(options);
    return folder;
}

}  // namespace bench
