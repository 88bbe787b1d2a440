#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "render/Pictures.h"

namespace vx {
namespace {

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
    PictureId name;
    std::vector<Probe> probes;
};

TEST(Pictures, NamedPicturesHaveTheirShape) {
    const std::vector<PictureCase> cases = {
        {PictureId::Shadow,
         {{0.5f, 0.5f, 250, 255},
          {0.75f, 0.5f, 120, 170},
          {0.99f, 0.5f, 0, 5},
          {0.02f, 0.02f, 0, 0}}},
        {PictureId::Circle,
         {{0.5f, 0.5f, 255, 255},
          {0.97f, 0.5f, 255, 255},
          {0.02f, 0.02f, 0, 0},
          {0.9f, 0.9f, 0, 0}}},
        {PictureId::Ruby,
         {{0.5f, 0.5f, 255, 255},
          {0.5f, 0.8f, 255, 255},
          {0.5f, 0.02f, 0, 0},
          {0.05f, 0.95f, 0, 0},
          {0.95f, 0.3f, 0, 0}}},
        // The raised finger, the palm, and the space left of the finger above the thumb.
        {PictureId::Hand,
         {{0.42f, 0.8f, 255, 255},
          {0.55f, 0.25f, 255, 255},
          {0.2f, 0.8f, 0, 0},
          {0.9f, 0.9f, 0, 0}}},
        {PictureId::SoundOn,
         {{0.3f, 0.5f, 255, 255}, {0.8f, 0.5f, 255, 255}, {0.05f, 0.95f, 0, 0}}},
        {PictureId::SoundOff,
         {{0.3f, 0.5f, 255, 255}, {0.75f, 0.5f, 255, 255}, {0.75f, 0.8f, 0, 0}}},
        // The ring's left, right and bottom, its empty middle, the gap before the arrow head
        // and the head standing above the ring.
        {PictureId::Replay,
         {{0.21f, 0.46f, 255, 255},
          {0.79f, 0.46f, 255, 255},
          {0.5f, 0.17f, 255, 255},
          {0.5f, 0.46f, 0, 0},
          {0.32f, 0.69f, 0, 0},
          {0.47f, 0.87f, 255, 255}}},
        // Walls either side of an open door, the roof, empty sky beside the roof.
        {PictureId::Home,
         {{0.3f, 0.2f, 255, 255},
          {0.7f, 0.2f, 255, 255},
          {0.5f, 0.15f, 0, 0},
          {0.5f, 0.78f, 255, 255},
          {0.1f, 0.85f, 0, 0}}},
        // The hole, the ring round it, a tooth, and the space between two teeth.
        {PictureId::Settings,
         {{0.5f, 0.5f, 0, 0},
          {0.5f, 0.75f, 255, 255},
          {0.92f, 0.5f, 255, 255},
          {0.888f, 0.661f, 0, 0}}},
        // The cup, a handle and the hole it loops round, a thin stem over a wide base.
        {PictureId::Trophy,
         {{0.5f, 0.7f, 255, 255},
          {0.145f, 0.7f, 255, 255},
          {0.2f, 0.7f, 0, 0},
          {0.5f, 0.3f, 255, 255},
          {0.4f, 0.3f, 0, 0},
          {0.33f, 0.14f, 255, 255}}},
        // Two ribbon straps with a notch between them, the disc, the star cut out of it.
        {PictureId::Medal,
         {{0.3f, 0.88f, 255, 255},
          {0.7f, 0.88f, 255, 255},
          {0.5f, 0.88f, 0, 0},
          {0.5f, 0.16f, 255, 255},
          {0.3f, 0.36f, 255, 255},
          {0.5f, 0.36f, 0, 0}}},
        // Three nodes, a link from the left one, no link between the two right ones.
        {PictureId::Share,
         {{0.70f, 0.78f, 255, 255},
          {0.28f, 0.5f, 255, 255},
          {0.70f, 0.22f, 255, 255},
          {0.49f, 0.64f, 255, 255},
          {0.70f, 0.5f, 0, 0}}},
        // The raised thumb with nothing to its right, the sleeve apart from the fist, and a
        // line between two curled fingers.
        {PictureId::Like,
         {{0.56f, 0.78f, 255, 255},
          {0.82f, 0.75f, 0, 0},
          {0.2f, 0.3f, 255, 255},
          {0.32f, 0.3f, 0, 0},
          {0.85f, 0.27f, 255, 255},
          {0.85f, 0.33f, 0, 0}}},
        // The body, the lens apart from it, empty corners.
        {PictureId::Video,
         {{0.3f, 0.5f, 255, 255},
          {0.88f, 0.5f, 255, 255},
          {0.70f, 0.5f, 0, 0},
          {0.9f, 0.9f, 0, 0},
          {0.1f, 0.1f, 0, 0}}},
        // The box and the lid apart from it, the lines beside the ribbon, a bow loop and its
        // hole.
        {PictureId::Gift,
         {{0.3f, 0.3f, 255, 255},
          {0.3f, 0.6f, 255, 255},
          {0.3f, 0.5025f, 0, 0},
          {0.5f, 0.3f, 255, 255},
          {0.43f, 0.3f, 0, 0},
          {0.31f, 0.875f, 255, 255},
          {0.375f, 0.79f, 0, 0}}},
        // The middle and the top point; nothing between two points nor under the middle.
        {PictureId::Star,
         {{0.5f, 0.5f, 255, 255},
          {0.5f, 0.88f, 255, 255},
          {0.324f, 0.70f, 0, 0},
          {0.5f, 0.12f, 0, 0}}},
        // The triangle, the bar and the dot cut out of it, ink between them.
        {PictureId::Warning,
         {{0.25f, 0.25f, 255, 255},
          {0.5f, 0.55f, 0, 0},
          {0.5f, 0.29f, 0, 0},
          {0.5f, 0.372f, 255, 255},
          {0.1f, 0.8f, 0, 0}}},
        // Top face opaque, left face dimmer, right face dimmest, a seam between left and right.
        {PictureId::Character,
         {{0.5f, 0.72f, 255, 255},
          {0.31f, 0.39f, 150, 210},
          {0.69f, 0.39f, 70, 140},
          {0.5f, 0.3f, 0, 0},
          {0.05f, 0.95f, 0, 0}}},
        // The back coin, the front coin's edge, its rim line and its gem cut out.
        {PictureId::Coins,
         {{0.80f, 0.70f, 255, 255},
          {0.42f, 0.12f, 255, 255},
          {0.68f, 0.42f, 0, 0},
          {0.42f, 0.45f, 0, 0}}},
        // The body, its keyhole, the shackle's top and legs and the space they close round.
        {PictureId::Lock,
         {{0.3f, 0.3f, 255, 255},
          {0.5f, 0.38f, 0, 0},
          {0.5f, 0.81f, 255, 255},
          {0.31f, 0.62f, 255, 255},
          {0.5f, 0.68f, 0, 0}}},
        // The disc; the dot and stem of the i cut out of it, with ink between them.
        {PictureId::Info,
         {{0.2f, 0.5f, 255, 255},
          {0.5f, 0.72f, 0, 0},
          {0.5f, 0.41f, 0, 0},
          {0.5f, 0.62f, 255, 255}}},
    };
    for (const PictureCase& c : cases) {
        Texture t;
        ASSERT_TRUE(Pictures::Make(c.name, t)) << Pictures::Name(c.name);
        ASSERT_GT(t.width, 0) << Pictures::Name(c.name);
        ASSERT_EQ(t.rgba.size(), static_cast<size_t>(t.width) * t.height * 4)
            << Pictures::Name(c.name);
        EXPECT_GT(t.version, 0u) << Pictures::Name(c.name);
        for (const Probe& p : c.probes) {
            const int a = At(t, p.u, p.v).a;
            EXPECT_GE(a, p.minAlpha) << Pictures::Name(c.name) << " at " << p.u << "," << p.v;
            EXPECT_LE(a, p.maxAlpha) << Pictures::Name(c.name) << " at " << p.u << "," << p.v;
        }
    }
}

TEST(Pictures, TintablePicturesAreWhiteAndTheRubyIsRed) {
    for (PictureId name : {PictureId::Circle, PictureId::SoundOn}) {
        Texture t;
        ASSERT_TRUE(Pictures::Make(name, t));
        EXPECT_EQ(At(t, 0.3f, 0.5f), glm::ivec4(255, 255, 255, 255)) << Pictures::Name(name);
    }
    Texture shadow, ruby, hand;
    ASSERT_TRUE(Pictures::Make(PictureId::Shadow, shadow));
    EXPECT_EQ(glm::ivec3(At(shadow, 0.5f, 0.5f)), glm::ivec3(0)) << "a shadow is black";
    ASSERT_TRUE(Pictures::Make(PictureId::Ruby, ruby));
    for (float v : {0.3f, 0.5f, 0.75f}) {
        const glm::ivec4 c = At(ruby, 0.5f, v);
        EXPECT_GT(c.r, c.g + 60) << v;
        EXPECT_GT(c.r, c.b + 60) << v;
    }
    ASSERT_TRUE(Pictures::Make(PictureId::Hand, hand));
    EXPECT_EQ(glm::ivec3(At(hand, 0.42f, 0.7f)), glm::ivec3(255)) << "white inside";
}

// Every id that names a picture.
std::vector<PictureId> AllPictures() {
    std::vector<PictureId> all;
    for (int i = static_cast<int>(PictureId::Shadow); i < static_cast<int>(PictureId::Count); ++i)
        all.push_back(static_cast<PictureId>(i));
    return all;
}

// Pictures the UI tints with the Image colour.
bool Tintable(PictureId id) {
    return id != PictureId::Shadow && id != PictureId::Ruby && id != PictureId::Hand;
}

// A rectangle of the picture in picture units, v up.
struct Region {
    float u0, v0, u1, v1;
};

// Summed alpha (0..1 per pixel) over the pixels whose centres fall in `r`, and their count.
struct Ink {
    double sum = 0;
    int pixels = 0;
    double Fraction() const { return pixels ? sum / pixels : 0; }
};
Ink InkIn(const Texture& t, Region r) {
    Ink ink;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const float u = (x + 0.5f) / t.width, v = (y + 0.5f) / t.height;
            if (u < r.u0 || u > r.u1 || v < r.v0 || v > r.v1) continue;
            ink.sum += t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3] / 255.0;
            ++ink.pixels;
        }
    return ink;
}

TEST(Pictures, EveryPictureIsASquareIconFillingTheMiddleOfItsTexture) {
    for (PictureId name : AllPictures()) {
        Texture t;
        ASSERT_TRUE(Pictures::Make(name, t)) << Pictures::Name(name);
        ASSERT_GT(t.width, 0) << Pictures::Name(name);
        EXPECT_EQ(t.width, t.height) << Pictures::Name(name);
        ASSERT_EQ(t.rgba.size(), static_cast<size_t>(t.width) * t.height * 4)
            << Pictures::Name(name);
        EXPECT_GT(t.version, 0u) << Pictures::Name(name);
        int transparent = 0, opaque = 0;
        int x0 = t.width, y0 = t.height, x1 = -1, y1 = -1;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const int a = t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3];
                transparent += a == 0;
                opaque += a == 255;
                if (a == 0) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        EXPECT_GT(transparent, 0) << Pictures::Name(name);
        EXPECT_GT(opaque, 0) << Pictures::Name(name);
        ASSERT_GE(x1, 0) << Pictures::Name(name);
        const float size = static_cast<float>(t.width);
        EXPECT_NEAR((x0 + x1 + 1) / 2.0f / size, 0.5f, 0.08f)
            << Pictures::Name(name) << " off centre across";
        EXPECT_NEAR((y0 + y1 + 1) / 2.0f / size, 0.5f, 0.08f)
            << Pictures::Name(name) << " off centre up";
        EXPECT_GE(std::max(x1 - x0 + 1, y1 - y0 + 1) / size, 0.7f)
            << Pictures::Name(name) << " too small";
    }
}

// Colour only in the alpha: the Image colour tints them, and no dark fringe comes from
// filtering between an edge pixel and a transparent one.
TEST(Pictures, TintablePicturesAreWhiteInEveryPixel) {
    for (PictureId name : AllPictures()) {
        if (!Tintable(name)) continue;
        Texture t;
        ASSERT_TRUE(Pictures::Make(name, t)) << Pictures::Name(name);
        int notWhite = 0;
        for (size_t i = 0; i < t.rgba.size(); i += 4)
            notWhite += t.rgba[i] != 255 || t.rgba[i + 1] != 255 || t.rgba[i + 2] != 255;
        EXPECT_EQ(notWhite, 0) << Pictures::Name(name);
    }
}

// How much of a region is inked: at least `min`, at most `max` (fractions of its pixels).
struct RegionCase {
    PictureId name;
    const char* what;
    Region region;
    double min, max;
};

TEST(Pictures, IconsPutTheirInkWhereTheShapeIs) {
    const Region kLeftHalf{0, 0, 0.5f, 1}, kRightHalf{0.5f, 0, 1, 1};
    const std::vector<RegionCase> cases = {
        {PictureId::Play, "its tip reaches right", {0.75f, 0.45f, 0.85f, 0.55f}, 0.9, 1},
        {PictureId::Play, "no ink right of its slanted edges", {0.6f, 0.85f, 1, 1}, 0, 0},
        {PictureId::Play, "no ink right of its slanted edges", {0.6f, 0, 1, 0.15f}, 0, 0},
        {PictureId::Check, "short stroke in the lower left", {0, 0, 0.5f, 0.5f}, 0.1, 1},
        {PictureId::Check, "long stroke in the upper right", {0.5f, 0.5f, 1, 1}, 0.1, 1},
        {PictureId::Check, "nothing in the upper-left corner", {0, 0.65f, 0.35f, 1}, 0, 0},
        {PictureId::Check, "nothing in the lower-right corner", {0.75f, 0, 1, 0.3f}, 0, 0},
        {PictureId::Close, "the rising diagonal", {0.27f, 0.27f, 0.33f, 0.33f}, 1, 1},
        {PictureId::Close, "the rising diagonal", {0.67f, 0.67f, 0.73f, 0.73f}, 1, 1},
        {PictureId::Close, "the falling diagonal", {0.27f, 0.67f, 0.33f, 0.73f}, 1, 1},
        {PictureId::Close, "the falling diagonal", {0.67f, 0.27f, 0.73f, 0.33f}, 1, 1},
        {PictureId::Close, "nothing at the bottom edge's middle", {0.4f, 0, 0.6f, 0.22f}, 0, 0},
        {PictureId::Close, "nothing at the top edge's middle", {0.4f, 0.78f, 0.6f, 1}, 0, 0},
        {PictureId::Close, "nothing at the left edge's middle", {0, 0.4f, 0.22f, 0.6f}, 0, 0},
        {PictureId::Close, "nothing at the right edge's middle", {0.78f, 0.4f, 1, 0.6f}, 0, 0},
        {PictureId::Back, "the head's upper arm", {0.28f, 0.59f, 0.32f, 0.63f}, 1, 1},
        {PictureId::Back, "no arm at the right end", {0.6f, 0.6f, 1, 1}, 0, 0},
        {PictureId::Back, "no arm at the right end", {0.6f, 0, 1, 0.4f}, 0, 0},
        {PictureId::Leaderboard,
         "a gap between the first two bars",
         {0.345f, 0.12f, 0.375f, 1},
         0,
         0},
        {PictureId::Leaderboard,
         "a gap between the last two bars",
         {0.625f, 0.12f, 0.655f, 1},
         0,
         0},
        {PictureId::Leaderboard, "the bars stand on one floor", {0.1f, 0.11f, 0.9f, 0.13f}, 0.7, 1},
    };
    for (const RegionCase& c : cases) {
        Texture t;
        ASSERT_TRUE(Pictures::Make(c.name, t)) << Pictures::Name(c.name);
        const double f = InkIn(t, c.region).Fraction();
        EXPECT_GE(f, c.min) << Pictures::Name(c.name) << ": " << c.what;
        EXPECT_LE(f, c.max) << Pictures::Name(c.name) << ": " << c.what;
    }

    // Which way the arrows point: the heavy end is the back of a play triangle and the head
    // of the back arrow.
    struct Heavier {
        PictureId name;
        Region more, less;
        double factor;
    };
    for (const Heavier& c : {Heavier{PictureId::Play, kLeftHalf, {0.75f, 0, 1, 1}, 3},
                             Heavier{PictureId::Back, kLeftHalf, kRightHalf, 1.3}}) {
        Texture t;
        ASSERT_TRUE(Pictures::Make(c.name, t)) << Pictures::Name(c.name);
        EXPECT_GT(InkIn(t, c.more).sum, c.factor * InkIn(t, c.less).sum) << Pictures::Name(c.name);
    }
}

// The highest inked row in column u, in picture units.
float TopOfInk(const Texture& t, float u) {
    const int x = static_cast<int>(u * t.width);
    for (int y = t.height - 1; y >= 0; --y)
        if (t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3] >= 128)
            return (y + 1.0f) / t.height;
    return 0;
}

TEST(Pictures, LeaderboardBarsStandInPodiumOrder) {
    Texture t;
    ASSERT_TRUE(Pictures::Make(PictureId::Leaderboard, t));
    const float second = TopOfInk(t, 0.22f), first = TopOfInk(t, 0.5f), third = TopOfInk(t, 0.78f);
    EXPECT_GT(first, second + 0.1f);
    EXPECT_GT(second, third + 0.1f);
    EXPECT_GT(third, 0.3f);
    EXPECT_GT(first, 0.8f);
}

TEST(Pictures, RateIsTheStar) {
    Texture star, rate;
    ASSERT_TRUE(Pictures::Make(PictureId::Star, star));
    ASSERT_TRUE(Pictures::Make(PictureId::Rate, rate));
    EXPECT_EQ(star.width, rate.width);
    EXPECT_TRUE(star.rgba == rate.rgba);
}

TEST(Pictures, NoneAndRoundAreNoPictures) {
    Texture t;
    for (PictureId id : {PictureId::None, PictureId::Round, PictureId::Count})
        EXPECT_FALSE(Pictures::Make(id, t)) << Pictures::Name(id);
    EXPECT_EQ(t.width, 0);
}

TEST(Pictures, NamesFollowTheIds) {
    EXPECT_STREQ(Pictures::Name(PictureId::Ruby), "ruby");
    EXPECT_STREQ(Pictures::Name(PictureId::SoundOff), "soundOff");
    EXPECT_STREQ(Pictures::Name(PictureId::Info), "info");
}

}  // namespace
}  // namespace vx
