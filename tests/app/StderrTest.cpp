// What the game prints on stderr is its own: time-stamped log lines and "vexlor: ..." messages,
// not the chatter of the libraries under it (the sound library on a machine without a card).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "GameProcess.h"

namespace {

TEST(Stderr, EveryLineIsTheGamesOwnAndTheLogBeginsWithAStartLine) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vexlor-stderr-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // A window on the offscreen driver opens the sound device as a window on a screen does.
    const std::string err =
        vx::test::RunGame("--data-dir " + dir.string() + " --frames 30",
                          "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa", "2>&1 >/dev/null")
            .out;
    const std::regex ours(
        R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} [a-z]+: .*|vexlor: .*)$)");
    std::istringstream lines(err);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n)
        EXPECT_TRUE(std::regex_match(line, ours)) << line;
    EXPECT_GT(n, 0);
    EXPECT_NE(err.find("app: vexlor " VEXLOR_VERSION " starts (pid "), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

}  // namespace
