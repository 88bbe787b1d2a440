#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    uint64_t frames = 0;  // 0: until the game ends itself
    std::optional<uint64_t> seed;
    std::string dataDir;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace vx
