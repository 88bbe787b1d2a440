/*
 * Checks the pictures that are drawn by name in code, by sampling a few points instead of
 * comparing whole images. Pictures::Make fills a texture, and At reads one pixel from it at a
 * relative position, so the probes hold at any picture size. Shape is judged by alpha, and colour
 * is tested apart from it.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "sdl/Pictures.h"

namespace vx {
namespace {

// Expects u and v of 0 or more and a filled texture. A value of 1 would give an index one past the
// end, so it is held to the last column or row.
glm::ivec4 At(const Texture& t, float u, float v) {
    const int x = std::min(t.width - 1, static_cast<int>(u * t.width));
    const int y = std::min(t.height - 1, static_cast<int>(v * t.height));
    const uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A probe of a picture: at (u, v), v up, the alpha lies in [minAlpha, maxAlpha].
struct Probe {
    float u, v;
    int minAlpha, maxAlpha;
};
struct PictureCase {
    const char* name;
    std::vector<Probe> probes;
};

TEST(Pictures, NamedPicturesHaveTheirShape) {
    // The shadow fades, with a middling alpha halfway to its edge, while the circle stays full at
    // u = 0.97. The point (0.9, 0.9) is about 0.57 from the centre, beyond the radius of 0.5, so
    // it is clear.
    const std::vector<PictureCase> cases = {
        {"shadow",
         {{0.5f, 0.5f, 250, 255},
          {0.75f, 0.5f, 120, 170},
          {0.99f, 0.5f, 0, 5},
          {0.02f, 0.02f, 0, 0}}},
        {"circle",
         {{0.5f, 0.5f, 255, 255},
          {0.97f, 0.5f, 255, 255},
          {0.02f, 0.02f, 0, 0},
          {0.9f, 0.9f, 0, 0}}},
        {"ruby",
         {{0.5f, 0.5f, 255, 255},
          {0.5f, 0.8f, 255, 255},
          {0.5f, 0.02f, 0, 0},
          {0.05f, 0.95f, 0, 0},
          {0.95f, 0.3f, 0, 0}}},
        // The raised finger, the palm, and the space left of the finger above the thumb.
        {"hand",
         {{0.42f, 0.8f, 255, 255},
          {0.55f, 0.25f, 255, 255},
          {0.2f, 0.8f, 0, 0},
          {0.9f, 0.9f, 0, 0}}},
        {"soundOn", {{0.3f, 0.5f, 255, 255}, {0.8f, 0.5f, 255, 255}, {0.05f, 0.95f, 0, 0}}},
        {"soundOff", {{0.3f, 0.5f, 255, 255}, {0.75f, 0.5f, 255, 255}, {0.75f, 0.8f, 0, 0}}},
    };
    for (const PictureCase& c : cases) {
        Texture t;
        ASSERT_TRUE(Pictures::Make(c.name, t)) << c.name;
        ASSERT_GT(t.width, 0) << c.name;
        // Stops the test on a wrong size, since At indexes the pixels without a check of its own.
        ASSERT_EQ(t.rgba.size(), static_cast<size_t>(t.width) * t.height * 4) << c.name;
        EXPECT_GT(t.version, 0u) << c.name;
        for (const Probe& p : c.probes) {
            const int a = At(t, p.u, p.v).a;
            EXPECT_GE(a, p.minAlpha) << c.name << " at " << p.u << "," << p.v;
            EXPECT_LE(a, p.maxAlpha) << c.name << " at " << p.u << "," << p.v;
        }
    }
}

TEST(Pictures, TintablePicturesAreWhiteAndTheRubyIsRed) {
    for (const char* name : {"circle", "soundOn"}) {
        Texture t;
        ASSERT_TRUE(Pictures::Make(name, t));
        EXPECT_EQ(At(t, 0.3f, 0.5f), glm::ivec4(255, 255, 255, 255)) << name;
    }
    Texture shadow, ruby, hand;
    ASSERT_TRUE(Pictures::Make("shadow", shadow));
    EXPECT_EQ(glm::ivec3(At(shadow, 0.5f, 0.5f)), glm::ivec3(0)) << "a shadow is black";
    ASSERT_TRUE(Pictures::Make("ruby", ruby));
    for (float v : {0.3f, 0.5f, 0.75f}) {
        const glm::ivec4 c = At(ruby, 0.5f, v);
        // The margin of 60 allows shading from facet to facet but still demands a clear red.
        EXPECT_GT(c.r, c.g + 60) << v;
        EXPECT_GT(c.r, c.b + 60) << v;
    }
    ASSERT_TRUE(Pictures::Make("hand", hand));
    EXPECT_EQ(glm::ivec3(At(hand, 0.42f, 0.7f)), glm::ivec3(255)) << "white inside";
}

TEST(Pictures, UnknownNamesAreRefused) {
    Texture t;
    // Names are case-sensitive, so "Shadow" does not match "shadow". A refused name must also
    // leave the texture as it was, which the width shows after the loop.
    for (const char* name : {"", "round", "Shadow", "nope"})
        EXPECT_FALSE(Pictures::Make(name, t)) << name;
    EXPECT_EQ(t.width, 0);
}

}  // namespace
}  // namespace vx
