#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/SimplexNoise.h"

namespace {

TEST(SimplexNoise, VanishesAtTheVerticesOfTheSimplexGrid) {
    // A grid vertex (i, j, k) sits at (i, j, k) - (i + j + k) / 6 in unskewed space.
    const struct {
        float x, y, z;
    } vertices[] = {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {5.0f / 6, -1.0f / 6, -1.0f / 6}};
    for (const auto& v : vertices) {
        SCOPED_TRACE(testing::Message() << v.x << ", " << v.y << ", " << v.z);
        EXPECT_NEAR(SimplexNoise::Noise(v.x, v.y, v.z), 0.0f, 1e-6f);
        EXPECT_NEAR(SimplexNoise::Noise01(v.x, v.y, v.z), 0.5f, 1e-6f);
    }
    EXPECT_EQ(SimplexNoise::Noise01(0, 0, 0), 0.5f);
}

TEST(SimplexNoise, IsDeterministicAndStaysInItsRangeWhileUsingMostOfIt) {
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float x = -1000 + i * 0.1037f, y = i * 0.0131f, z = -i * 0.0071f;
        const float n = SimplexNoise::Noise01(x, y, z);
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        ASSERT_EQ(n, SimplexNoise::Noise01(x, y, z));
        EXPECT_NEAR(n, (SimplexNoise::Noise(x, y, z) + 1) / 2, 1e-6f);
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    EXPECT_LT(lowest, 0.2f);
    EXPECT_GT(highest, 0.8f);
}

TEST(SimplexNoise, IsContinuousAcrossCellBorders) {
    // Steps of 1e-3 along a line that crosses many simplices, integer planes included.
    float previous = SimplexNoise::Noise(-3, 0.25f, 7);
    for (int i = 1; i <= 6000; ++i) {
        const float x = -3 + i * 1e-3f;
        const float n = SimplexNoise::Noise(x, 0.25f + i * 5e-4f, 7 - i * 2e-4f);
        ASSERT_LT(std::abs(n - previous), 0.02f) << "at x = " << x;
        previous = n;
    }
}

TEST(SimplexNoise, IsOddAboutAGridVertex) {
    // Near a vertex only that vertex's gradient counts, whichever neighbouring simplex holds the
    // point, so the noise is odd about it: a wrong corner offset or hash in one simplex breaks it.
    const struct {
        float x, y, z;
    } offsets[] = {{0.03f, 0.01f, -0.02f}, {-0.01f, 0.04f, 0.02f}, {0.02f, -0.03f, 0.035f},
                   {0.04f, 0, 0},          {0, 0.04f, 0},          {0, 0, 0.04f}};
    const float cx = 0.5f, cy = 0.5f, cz = 0.5f;  // the vertex (1, 1, 1)
    bool anyNonZero = false;
    for (const auto& d : offsets) {
        SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
        const float plus = SimplexNoise::Noise(cx + d.x, cy + d.y, cz + d.z);
        const float minus = SimplexNoise::Noise(cx - d.x, cy - d.y, cz - d.z);
        EXPECT_NEAR(plus, -minus, 1e-5f);
        anyNonZero = anyNonZero || std::abs(plus) > 1e-3f;
    }
    EXPECT_TRUE(anyNonZero);
}

}  // namespace
