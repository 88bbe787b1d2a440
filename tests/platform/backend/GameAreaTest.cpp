/*
 * Checks how a 9:16 game picture is fitted into a drawable of any shape, and how window points are
 * turned into game pixels. Both tests run tables through GameArea::Fit, and the second feeds the
 * result to FromWindow, Contains and Clamp.
 */
#include <gtest/gtest.h>

#include "sdl/GameArea.h"

namespace vx {
namespace {

struct FitCase {
    int width, height;
    GameArea expected;
};

TEST(GameArea, FitsThePortraitPictureWithBarsOnTheSpareSides) {
    const float aspect = 9.0f / 16.0f;
    // At 1280x720 the height decides: 720 * 9 / 16 = 405 wide, which leaves 875, and half of that,
    // 437.5, is cut to 437. A drawable without width gives an empty area.
    for (const FitCase& c : {
             FitCase{720, 1280, {0, 0, 720, 1280}},     // exact
             FitCase{1000, 1280, {140, 0, 720, 1280}},  // wide: bars left and right
             FitCase{720, 1600, {0, 160, 720, 1280}},   // tall: bars below and above
             FitCase{1440, 2560, {0, 0, 1440, 2560}},   // doubled density
             FitCase{1280, 720, {437, 0, 405, 720}},    // a landscape window
             FitCase{0, 720, {0, 0, 0, 0}},
         }) {
        const GameArea a = GameArea::Fit(c.width, c.height, aspect);
        EXPECT_EQ(a.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(a.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(a.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(a.height, c.expected.height) << c.width << "x" << c.height;
    }
}

struct MapCase {
    const char* name;
    int drawableW, drawableH;
    glm::vec2 pixelsPerUnit, window, expected;
    bool inside;
};

TEST(GameArea, MapsWindowPointsToBottomLeftGamePixels) {
    const float aspect = 9.0f / 16.0f;
    // Window y runs down and game y runs up. At doubled density window y 200 is pixel row 400, and
    // 2560 - 1 - 400 = 2159. Points in a bar keep their true position outside the picture, such as
    // x = 100 - 140 = -40.
    for (const MapCase& c : {
             MapCase{"top-left", 720, 1280, {1, 1}, {0, 0}, {0, 1279}, true},
             MapCase{"bottom-right", 720, 1280, {1, 1}, {719, 1279}, {719, 0}, true},
             MapCase{"beside a bar", 1000, 1280, {1, 1}, {140, 1279}, {0, 0}, true},
             MapCase{"in the left bar", 1000, 1280, {1, 1}, {100, 600}, {-40, 679}, false},
             MapCase{"in the top bar", 720, 1600, {1, 1}, {10, 100}, {10, 1339}, false},
             MapCase{"doubled density", 1440, 2560, {2, 2}, {100, 200}, {200, 2159}, true},
         }) {
        const GameArea a = GameArea::Fit(c.drawableW, c.drawableH, aspect);
        const glm::vec2 g = a.FromWindow(c.window, c.drawableH, c.pixelsPerUnit);
        EXPECT_FLOAT_EQ(g.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(g.y, c.expected.y) << c.name;
        EXPECT_EQ(a.Contains(g), c.inside) << c.name;
        // Clamping must bring even the points in the bars inside the area.
        const glm::vec2 k = a.Clamp(g);
        EXPECT_TRUE(a.Contains(k)) << c.name;
    }
}

}  // namespace
}  // namespace vx
