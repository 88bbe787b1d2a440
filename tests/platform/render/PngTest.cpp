/*
 * Encodes made-up textures to PNG and compares them byte for byte after decoding, then checks that
 * textures without enough pixels and a path that cannot be opened are refused.
 */
#include "render/Png.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "render/Texture.h"
#include "support/LogLines.h"
#include "support/PngDecode.h"

// Pictures written by the game, read back by an independent decoder (SDL_image).
namespace vx::test {
namespace {

Texture Gradient(int w, int h) {
    Texture t;
    t.width = w;
    t.height = h;
    t.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &t.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // The products wrap at 256 on purpose of the cast: column 36 gives 252 and column 37
            // gives 259 - 256 = 3. Alpha runs from 251 to 255, so a lost alpha channel shows up
            // too.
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
        // With one filter byte per row, 128x127 is 127 * 513 = 65151 bytes before compression and
        // 128x128 is 65664, so the two lie on either side of 64 KiB.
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
    // The size still says 4x4, which needs 64 bytes; trusting it would read past the 10 that are
    // left.
    shortRows.rgba.resize(10);
    EXPECT_FALSE(EncodePng(shortRows, png));
    LogLines log;
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", Gradient(2, 2)));
    EXPECT_TRUE(log.Contains("render: cannot open /nonexistent-folder/x.png"));
}

}  // namespace
}  // namespace vx::test
