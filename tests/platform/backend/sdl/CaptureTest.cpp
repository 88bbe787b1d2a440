/*
 * Checks reading the rendered frame back, as a PNG file and through the engine's ScreenReader
 * service. The first test draws a lit cube offscreen, captures it to a file, decodes that and
 * compares it with a direct read of the same frame. The second follows the service through its
 * life: no engine, an engine without a backend, a backend attached, and the backend destroyed.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "render/Screen.h"
#include "support/PngDecode.h"

namespace vx::test {
namespace {

using Capture = OffscreenTest;

TEST_F(Capture, CapturedFrameRoundTripsThroughAPngFile) {
    AddCamera({0, 2, -4}, {0, 0, 0}, {0.1f, 0.2f, 0.3f, 1});
    AddLight({0.2f, -1, 0.4f}, 1, 0.4f);
    AddMesh(Mesh::Cube(), {0, 0, 0}, {0.9f, 0.5f, 0.1f, 1});
    engine->Step(1.0f / 60.0f);
    backend->Present();  // the capture must not depend on the frame still being in the buffer

    // The process id keeps test processes running side by side off each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vexlor-capture-" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(backend->CapturePng(path));
    // No step runs between the capture and this read, so both must give the same pixels.
    Texture direct;
    ASSERT_TRUE(backend->ReadScreen(direct));

    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
    file.close();
    // Removed before the checks below, so a failure there leaves no file behind.
    std::filesystem::remove(path);
    const std::optional<Texture> decoded = DecodePng(png);
    ASSERT_TRUE(decoded) << IMG_GetError();
    const Texture& back = *decoded;
    EXPECT_EQ(back.width, 360);
    EXPECT_EQ(back.height, 640);
    EXPECT_TRUE(back.rgba == direct.rgba) << "the file holds the frame as read";
    // Raw, the frame is 360 * 640 * 4 = 921600 bytes, so the file must stay under 46080.
    EXPECT_LT(png.size(), direct.rgba.size() / 20) << "a game frame compresses well";
    // The frame shows the sky at a corner and the cube in the middle, all opaque.
    EXPECT_TRUE(RgbNear(PixelAt(back, 2, 2), ToBytes({0.1f, 0.2f, 0.3f, 1}), 1));
    // The camera looks at the cube's centre, which lands mid-frame; the sky's red is only about
    // 26.
    EXPECT_GT(PixelAt(back, 180, 320).r, 100);
    EXPECT_EQ(PixelAt(back, 180, 320).a, 255);
}

TEST(ScreenReaderInstall, TheBackendInstallsItsReaderWhenAttachedAndRemovesIt) {
    Texture t;
    EXPECT_FALSE(Context().Get<ScreenReader>().ReadScreen(t)) << "no engine: every read fails";
    Engine engine;
    EXPECT_FALSE(Context().Get<ScreenReader>().ReadScreen(t)) << "headless: none installed";
    {
        // Lives in its own block so that it is destroyed while the engine still exists; the last
        // read then fails for want of a reader, not of an engine.
        SdlBackend sdl;
        SdlOptions o;
        o.hidden = true;
        o.audio = false;
        o.width = 90;
        o.height = 160;
        ASSERT_TRUE(sdl.Init(o));
        sdl.Attach(engine);
        EXPECT_EQ(&Context().Get<ScreenReader>(), &sdl);
        EXPECT_EQ(Screen::width(), 90);
        EXPECT_EQ(Screen::height(), 160);
        EXPECT_TRUE(Context().Get<ScreenReader>().ReadScreen(t));
        EXPECT_EQ(t.width, 90);
        EXPECT_EQ(t.height, 160);
    }
    EXPECT_FALSE(Context().Get<ScreenReader>().ReadScreen(t))
        << "the backend took its reader along";
}

}  // namespace
}  // namespace vx::test
