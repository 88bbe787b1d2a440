#pragma once

// The shipped game binary run as a player's shell runs it, for tests of the whole program.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace vx::test {

struct GameRun {
    int code = -1;    // the exit code; -1 when it did not exit by itself
    std::string out;  // what it printed (see RunGame for which streams)
};

// Runs `env <envPrefix> vexlor <args>` through the shell; `streams` is the shell's redirection
// of the game's output ("2>/dev/null": stdout only, "2>&1": both, "2>&1 >/dev/null": stderr).
inline GameRun RunGame(const std::string& args, const std::string& envPrefix = "",
                       const std::string& streams = "2>/dev/null") {
    const std::string cmd =
        "env " + envPrefix + " " + std::string(VEXLOR_BINARY) + " " + args + " " + streams;
    GameRun r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) r.out += buf;
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

}  // namespace vx::test
