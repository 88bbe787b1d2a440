#pragma once

#include <cstdint>
#include <string>

#include "app/CommandLine.h"

namespace vx {

class Engine;

// What one run of the game looked like, for the headless summary line.
struct RunResult {
    int run = 0;
    int score = 0;
    int rubies = 0;
    uint64_t frames = 0;
    bool fell = false;
};

std::string FormatRun(const RunResult& r);

// Sets up the program's services from the options: data folder, log file, build settings,
// settings store, random seed. Returns false (with a message on stderr) when it cannot go on.
bool StartServices(const Options& o);

// The headless game: steps at 60 frames per second, with the autopilot when asked, and prints
// one line per run when autoplaying. Returns the exit code.
int RunHeadless(Engine& engine, const Options& o);

}  // namespace vx
