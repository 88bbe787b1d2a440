// Smooth edges as the build setting asks for them: a sample count, or "auto", which the window
// resolves by the GPU once its context is made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameProcess.h"
#include "app/WindowGame.h"
#include "sdl/SdlBackend.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"

namespace vx {
namespace {

// The setting is auto, 0, 2 or 4; anything else turns smoothing off with a line.
TEST(Antialiasing, TheSettingGivesTheSamplesAutoOrNone) {
    const std::string kept = BuildSettings::Get("antialiasing");
    const struct {
        const char* value;
        int samples;
    } cases[] = {{"auto", SdlOptions::kAutoSamples},
                 {"0", 0},
                 {"2", 2},
                 {"4", 4},
                 {"8", 0},
                 {"16", 0},
                 {"1", 0},
                 {"04", 0},
                 {"-4", 0},
                 {"4x", 0},
                 {" 4", 0},
                 {"Auto", 0},
                 {"", 0}};
    for (const auto& c : cases) {
        std::string log;
        SetLogSink([&](std::string_view line) { log += std::string(line) + "\n"; });
        BuildSettings::Set("antialiasing", c.value);
        EXPECT_EQ(AntialiasingSamples(), c.samples) << "'" << c.value << "'";
        SetLogSink({});
        const bool allowed = c.samples != 0 || std::string(c.value) == "0";
        EXPECT_EQ(log.find("is not auto, 0, 2 or 4, so it is off") != std::string::npos, !allowed)
            << c.value << ": " << log;
    }
    BuildSettings::Set("antialiasing", kept);
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped game with the shipped settings, offscreen on Mesa's llvmpipe: "auto" says it
// chose no samples and why, and draws the very picture that antialiasing 0 draws, not the
// smoothed one.
TEST(Antialiasing, AutoOnASoftwareRasteriserSaysSoAndDrawsWithoutSamples) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vexlor-aa-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto shot = [&](const std::string& name, const std::string& setting) {
        const auto data = dir / name;
        const auto png = dir / (name + ".png");
        const test::GameRun r = test::RunGame(
            "--data-dir " + data.string() + " --screenshot " + png.string() +
                " --frames 30 --seed 7" + (setting.empty() ? "" : " --setting " + setting),
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy", "2>&1");
        EXPECT_EQ(r.code, 0) << r.out;
        return std::make_pair(r.out, Bytes(png));
    };
    const auto [log, picture] = shot("auto", "");
    if (log.find("on 'llvmpipe") == std::string::npos)
        GTEST_SKIP() << "not Mesa llvmpipe:\n" << log;
    EXPECT_NE(log.find("antialiasing: auto chose 0 samples a pixel on 'llvmpipe"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("a software rasteriser"), std::string::npos) << log;
    EXPECT_EQ(log.find("edges smoothed"), std::string::npos) << "no multisampled buffer\n" << log;

    const auto [plainLog, plain] = shot("none", "antialiasing=0");
    const auto [smoothLog, smooth] = shot("four", "antialiasing=4");
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(picture == plain) << "auto draws as 0 samples do";
    EXPECT_FALSE(picture == smooth) << "4 samples draw another picture";
    EXPECT_NE(smoothLog.find("edges smoothed with 4 samples"), std::string::npos) << smoothLog;
    EXPECT_EQ(plainLog.find("antialiasing: auto"), std::string::npos) << "only auto chooses";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vx
