// The shipped game pointed at the loopback web API by its settings: its screenshot of the home
// menu shows the promoted game's clip and name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ClipMaker.h"
#include "scene/Thumbnail.h"
#include "support/LoopbackServer.h"
#include "support/PngDecode.h"

namespace {

namespace fs = std::filesystem;

bool Near(const uint8_t* p, const uint8_t c[3], int tolerance = 40) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(p[i]) - int(c[i])) > tolerance) return false;
    return true;
}

TEST(HomeThumbnailShot, TheHomeMenuScreenshotShowsTheClipAndTheName) {
    vx::test::LoopbackServer server;
    ASSERT_TRUE(server->ok());
    const fs::path dir =
        fs::temp_directory_path() / ("vexlor-thumbshot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path png = dir / "home.png";
    // A screenshot's frames run unpaced, while the list, the clip's download and its decoder
    // work on the real clock: 1800 frames give them about a second, ten times what they take on
    // an idle machine (180 frames gave them a tenth of a second: too little on a loaded one).
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            std::string(VEXLOR_BINARY) + " --data-dir " + dir.string() +
                            " --setting web_api_url=" + server->baseUrl() +
                            " --setting ca_bundle=" + server->caBundle() + " --screenshot " +
                            png.string() + " --frames 1800 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(png, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto shot = vx::test::DecodePng(bytes);
    ASSERT_TRUE(shot.has_value()) << png;

    // The clip's rectangle, on the 720 x 1280 screen from the bottom left.
    const float centre = 360 + Thumbnail::kCardCentreX;
    const float top = Thumbnail::kCardCentreY + Thumbnail::kCardHeight / 2 - 12;
    const auto at = [&](float x, float y) {
        return &shot->rgba[(static_cast<size_t>(y) * shot->width + static_cast<size_t>(x)) * 4];
    };
    const float left = centre - Thumbnail::kVideoWidth / 2;
    EXPECT_TRUE(Near(at(left + 10, top - 10), vx::test::ClipMaker::kGround)) << "the clip's sky";
    EXPECT_TRUE(Near(at(left + Thumbnail::kVideoWidth - 10, top - Thumbnail::kVideoHeight + 10),
                     vx::test::ClipMaker::kFloor))
        << "the clip's floor";
    int letters = 0;  // the promoted game's name, light on the dark card under the clip
    for (float x = centre - 100; x < centre + 100; x += 2)
        if (at(x, top - Thumbnail::kVideoHeight - 26)[0] > 200) ++letters;
    EXPECT_GT(letters, 10);
    EXPECT_EQ(server->requestsTo("/v1/Crosspromotion/impression").size(), 1u);
    fs::remove_all(dir);
}

}  // namespace
