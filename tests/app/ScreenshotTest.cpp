// A screenshot of a run, as the command line writes it: a compressed PNG of the whole frame.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(Screenshot, ARunInProgressIsACompressedPngOfAFewTensOfKilobytes) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files, and a leftover folder under the same name is removed before the run.
    const auto dir =
        std::filesystem::temp_directory_path() / ("vexlor-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto png = dir / "run.png";
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            std::string(VEXLOR_BINARY) + " --data-dir " + dir.string() +
                            " --screenshot " + png.string() +
                            " --frames 900 --autoplay --seed 7 >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    ASSERT_TRUE(std::filesystem::exists(png));
    const auto bytes = std::filesystem::file_size(png);
    // The frame is 720 * 1280 * 4 = 3,686,400 bytes uncompressed, and the limit is 204,800, so a
    // PNG that merely stored its pixels would fail here.
    EXPECT_LT(bytes, 200u * 1024) << "720x1280 RGBA is 3.7 MB stored";
    EXPECT_GT(bytes, 2u * 1024) << "a whole frame, not an empty picture";
    std::filesystem::remove_all(dir);
}

}  // namespace
