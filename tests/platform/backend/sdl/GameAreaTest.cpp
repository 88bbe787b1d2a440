/*
 * Checks the arithmetic that places the game's picture in a drawable and carries points and insets
 * between the two. FitForTheGame picks the area for a size, and that area feeds the later checks:
 * Bars gives what it leaves on the sides, FromWindow turns a window point into game pixels, and an
 * Engine's context takes the bars off the screen's insets. No window or GL is opened here; the
 * cases are tables of sizes with their results written out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Engine.h"
#include "sdl/GameArea.h"
#include "sdl/SdlBackend.h"

namespace vx {
namespace {

struct FitCase {
    const char* name;
    int width, height;
    GameArea expected;
};

// Takes its limits from SdlBackend, so changing them there shows up here as failing cases. Between
// the two aspects the drawable is filled; beyond them the nearer limit sets the shape.
GameArea FitForTheGame(int width, int height) {
    return GameArea::Fit(width, height, SdlBackend::kWidestAspect, SdlBackend::kTallestAspect);
}

// At 720x2000 the height becomes 720 * 22 / 9 = 1760, and the 240 spare rows split into 120 below
// and 120 above. At 1000x1000 the width 562.5 rounds to 563, and x is 437 / 2 = 218 with the half
// dropped.
TEST(GameArea, FillsEveryPortraitShapeFrom9By16To9By22AndLetterboxesBeyond) {
    for (const FitCase& c : {
             FitCase{"9:16", 720, 1280, {0, 0, 720, 1280}},
             FitCase{"9:16 at doubled density", 1440, 2560, {0, 0, 1440, 2560}},
             FitCase{"9:19.5", 1080, 2340, {0, 0, 1080, 2340}},
             FitCase{"9:19.5 of a larger phone", 1170, 2532, {0, 0, 1170, 2532}},
             FitCase{"9:20", 720, 1600, {0, 0, 720, 1600}},
             FitCase{"9:22 exactly", 900, 2200, {0, 0, 900, 2200}},
             FitCase{"taller than 9:22: bars below and above", 720, 2000, {0, 120, 720, 1760}},
             FitCase{"a sliver", 90, 2500, {0, 1140, 90, 220}},
             FitCase{"wider than 9:16: bars left and right", 1000, 1280, {140, 0, 720, 1280}},
             FitCase{"square", 1000, 1000, {218, 0, 563, 1000}},
             FitCase{"a landscape window", 1280, 720, {437, 0, 405, 720}},
             FitCase{"nothing to draw on", 0, 720, {0, 0, 0, 0}},
         }) {
        EXPECT_EQ(FitForTheGame(c.width, c.height), c.expected) << c.name;
    }
    // One shape only is the old letterbox at every size.
    EXPECT_EQ(GameArea::Fit(1080, 2340, 9.0f / 16.0f), (GameArea{0, 210, 1080, 1920}));
}

TEST(GameArea, BarsAreWhatTheAreaLeavesOnEachSide) {
    struct Case {
        const char* name;
        int width, height;
        Insets bars;
    };
    // Insets run top, right, bottom, left. At 1001x1280 the area is 720 wide and starts at 281 / 2
    // = 140, which leaves 141 on the right.
    for (const Case& c : {
             Case{"filled", 1080, 2340, {0, 0, 0, 0}},
             Case{"above and below", 720, 2000, {120, 0, 120, 0}},
             Case{"left and right, the odd pixel on the right", 1001, 1280, {0, 141, 0, 140}},
             Case{"a landscape window", 1280, 720, {0, 438, 0, 437}},
         }) {
        EXPECT_EQ(FitForTheGame(c.width, c.height).Bars(c.width, c.height), c.bars) << c.name;
    }
}

struct MapCase {
    const char* name;
    int drawableW, drawableH;
    glm::vec2 pixelsPerUnit, window, expected;
    bool inside;
};

// At triple density window y 200 is pixel row 600 from the top, so 2532 - 1 - 600 = 1931 from the
// bottom. In the top bar of 720x2000, y 100 gives 1999 - 100 - 120 = 1779, past the area's last
// row 1759, hence outside.
TEST(GameArea, MapsWindowPointsToBottomLeftGamePixels) {
    for (const MapCase& c : {
             MapCase{"top-left", 720, 1280, {1, 1}, {0, 0}, {0, 1279}, true},
             MapCase{"bottom-right", 720, 1280, {1, 1}, {719, 1279}, {719, 0}, true},
             MapCase{"top-left of a tall phone", 1080, 2340, {1, 1}, {0, 0}, {0, 2339}, true},
             MapCase{
                 "bottom-right of a tall phone", 1170, 2532, {1, 1}, {1169, 2531}, {1169, 0}, true},
             MapCase{"a tall phone at triple density",
                     1170,
                     2532,
                     {3, 3},
                     {100, 200},
                     {300, 1931},
                     true},
             MapCase{"beside a bar", 1000, 1280, {1, 1}, {140, 1279}, {0, 0}, true},
             MapCase{"in the left bar", 1000, 1280, {1, 1}, {100, 600}, {-40, 679}, false},
             MapCase{"in the top bar past 9:22", 720, 2000, {1, 1}, {10, 100}, {10, 1779}, false},
             MapCase{"below the top bar past 9:22", 720, 2000, {1, 1}, {10, 120}, {10, 1759}, true},
             MapCase{"doubled density", 1440, 2560, {2, 2}, {100, 200}, {200, 2159}, true},
         }) {
        const GameArea a = FitForTheGame(c.drawableW, c.drawableH);
        const glm::vec2 g = a.FromWindow(c.window, c.drawableH, c.pixelsPerUnit);
        EXPECT_FLOAT_EQ(g.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(g.y, c.expected.y) << c.name;
        EXPECT_EQ(a.Contains(g), c.inside) << c.name;
        // A point in a bar, such as x -40, must come back to one that Contains accepts.
        const glm::vec2 k = a.Clamp(g);
        EXPECT_TRUE(a.Contains(k)) << c.name;
    }
}

// The screen's insets count inside the game area only past the bars beside it; bad values
// from a platform count as none.
TEST(SafeArea, TheScreensInsetsLessTheBarsBesideTheGameArea) {
    struct Case {
        const char* name;
        int width, height;
        Insets screen, expected;
    };
    const float nan = std::nanf("");
    // A side is its inset less its bar, but not below zero: past 9:22 the top is 141 - 120 = 21,
    // while the bottom, 102 - 120, becomes 0.
    for (const Case& c : {
             Case{"filled: all of them", 1170, 2532, {141, 0, 102, 0}, {141, 0, 102, 0}},
             Case{"past 9:22 the bars take the first 120",
                  720,
                  2000,
                  {141, 8, 102, 8},
                  {21, 8, 0, 8}},
             Case{"a landscape window's side bars", 1280, 720, {30, 500, 0, 40}, {30, 62, 0, 0}},
             Case{"none", 1080, 2340, {}, {}},
             Case{"negative and not a number", 1080, 2340, {-5, nan, 12, -1}, {0, 0, 12, 0}},
         }) {
        // Lives for one case, so no insets carry over to the next and no engine from the loop is
        // alive at the check after it.
        Engine engine;
        const GameArea a = FitForTheGame(c.width, c.height);
        engine.context().SetScreenSize(a.width, a.height, a.Bars(c.width, c.height));
        engine.context().SetScreenInsets(c.screen);
        EXPECT_EQ(engine.context().safeAreaInsets(), c.expected) << c.name;
    }
    // With no engine alive nothing is kept.
    Context().SetScreenInsets({10, 10, 10, 10});
    EXPECT_EQ(Context().safeAreaInsets(), Insets{});
}

}  // namespace
}  // namespace vx
