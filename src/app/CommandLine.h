#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Insets.h"

namespace vx {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    uint64_t frames = 0;  // 0: until the game ends itself
    std::optional<uint64_t> seed;
    std::string dataDir;
    bool autoplay = false;
    std::optional<uint64_t> autoplayMissAfter;  // stop tapping well once the score is this
    uint64_t autoplayMissStep = 0;              // each later run misses this many points later
    uint64_t runs = 1;  // autoplay: runs to play, each after the last one's Replay
    std::vector<std::pair<std::string, std::string>> settings;  // --setting KEY=VALUE
    std::string screenshot;  // render offscreen and write the last frame here as PNG
    int windowWidth = 720;   // the window's (or the screenshot's) size, window units
    int windowHeight = 1280;
    Insets safeArea;   // pixels the screen keeps at its edges, as a phone's notch and corners
    std::string push;  // a notification to send to this device's own push id once registered
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

// Every option that takes a value takes it as the next argument or after '=' (--frames=N); a
// next argument that begins with "--" is an option, never a value, so it is refused there. The
// known build settings and what each allows are BuildSettings::Rules().
ParseResult ParseCommandLine(const std::vector<std::string>& args);
// What --help prints: the README's option block says the same, line for line.
std::string UsageText();

}  // namespace vx
