/*
 * Checks the PNG writer by decoding its output with a separate decoder, first on made-up gradients
 * and then on a frame drawn by the backend and saved to disk. The last test follows the screen
 * reader, the service through which a frame is read back, as a backend attaches to an engine and
 * goes away again.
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

#include "PngDecode.h"
#include "SdlTestSupport.h"
#include "render/Png.h"
#include "render/Screen.h"

namespace vx::test {
namespace {

// Each channel changes at its own pace, so swapped channels or shifted rows would show. Values
// wrap at 256: at x = 37 red is 259 - 256 = 3. Alpha runs from 255 down to 251, so it is tested as
// well.
Texture Gradient(int w, int h) {
    Texture t;
    t.width = w;
    t.height = h;
    t.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &t.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 13);
            p[2] = static_cast<uint8_t>((x + y) * 3);
            p[3] = static_cast<uint8_t>(255 - x % 5);
        }
    return t;
}

TEST(Png, EncodedPicturesDecodeToTheSamePixels) {
    // Rows narrower than a pixel's neighbour reach of the filters, and larger pictures whose
    // rows pick different filters.
    for (glm::ivec2 size : {glm::ivec2(1, 1), {3, 2}, {128, 127}, {128, 128}, {360, 640}}) {
        // With four bytes per pixel and one filter byte per row, 128x127 is 65,151 bytes and
        // 128x128 is 65,664, on either side of 65,535, the largest length a 16-bit field can hold.
        const Texture t = Gradient(size.x, size.y);
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePng(t, png)) << size.x << "x" << size.y;
        const std::optional<Texture> decoded = DecodePng(png);
        ASSERT_TRUE(decoded) << size.x << "x" << size.y << ": " << IMG_GetError();
        const Texture& back = *decoded;
        EXPECT_EQ(back.width, t.width);
        EXPECT_EQ(back.height, t.height);
        EXPECT_TRUE(back.rgba == t.rgba) << size.x << "x" << size.y;
    }
}

TEST(Png, EmptyOrShortTexturesAreRefused) {
    std::vector<uint8_t> png;
    Texture empty;
    EXPECT_FALSE(EncodePng(empty, png));
    Texture shortRows = Gradient(4, 4);
    // A 4x4 picture needs 64 bytes, so 10 do not cover its stated size.
    shortRows.rgba.resize(10);
    EXPECT_FALSE(EncodePng(shortRows, png));
    // Created before the write, so that the message is caught.
    LogLines log;
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", Gradient(2, 2)));
    EXPECT_TRUE(log.Contains("render: cannot open /nonexistent-folder/x.png"));
}

using Capture = OffscreenTest;

TEST_F(Capture, CapturedFrameRoundTripsThroughAPngFile) {
    AddCamera({0, 2, -4}, {0, 0, 0}, {0.1f, 0.2f, 0.3f, 1});
    AddLight({0.2f, -1, 0.4f}, 1, 0.4f);
    AddMesh(Mesh::Cube(), {0, 0, 0}, {0.9f, 0.5f, 0.1f, 1});
    engine->Step(1.0f / 60.0f);
    backend->Present();  // the capture must not depend on the frame still being in the buffer

    // The process id keeps test processes running side by side from writing the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vexlor-capture-" + std::to_string(getpid()) + ".png"))
                                 .string();
    ASSERT_TRUE(backend->CapturePng(path));
    // Read after the capture with no step in between, so both must show the same frame.
    Texture direct;
    ASSERT_TRUE(backend->ReadScreen(direct));

    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
    file.close();
    std::filesystem::remove(path);
    const std::optional<Texture> decoded = DecodePng(png);
    ASSERT_TRUE(decoded) << IMG_GetError();
    const Texture& back = *decoded;
    EXPECT_EQ(back.width, 360);
    EXPECT_EQ(back.height, 640);
    EXPECT_TRUE(back.rgba == direct.rgba) << "the file holds the frame as read";
    // The raw frame is 360 * 640 * 4 = 921,600 bytes, so the file must stay below 46,080.
    EXPECT_LT(png.size(), direct.rgba.size() / 20) << "a game frame compresses well";
    // The frame shows the sky at a corner and the cube in the middle, all opaque.
    EXPECT_TRUE(RgbNear(PixelAt(back, 2, 2), ToBytes({0.1f, 0.2f, 0.3f, 1}), 1));
    // Lighting changes the cube's shade, so red gets a lower bound only. The sky is compared with
    // its exact colour, give or take 1 for rounding.
    EXPECT_GT(PixelAt(back, 180, 320).r, 100);
    EXPECT_EQ(PixelAt(back, 180, 320).a, 255);
}

TEST(ScreenReaderInstall, TheBackendInstallsItsReaderWhenAttachedAndRemovesIt) {
    Texture t;
    EXPECT_FALSE(Context().Get<ScreenReader>().ReadScreen(t)) << "no engine: every read fails";
    Engine engine;
    EXPECT_FALSE(Context().Get<ScreenReader>().ReadScreen(t)) << "headless: none installed";
    {
        // The inner scope ends the backend while the engine is still alive, so the check after it
        // sees the effect of the backend's destruction alone.
        SdlBackend sdl;
        SdlOptions o;
        o.hidden = true;
        o.audio = false;
        o.width = 90;
        o.height = 160;
        ASSERT_TRUE(sdl.Init(o));
        sdl.Attach(engine);
        EXPECT_EQ(&Context().Get<ScreenReader>(), &sdl);
        // Attaching must also pass the backend's size on to Screen.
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
