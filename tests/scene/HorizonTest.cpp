// The soft horizon of the run, on real pixels: the sky pales towards the top of the screen, only
// where nothing of the world covers it, and it follows the theme a colour switcher applies.
#include <gtest/gtest.h>

#include <cstdio>

#include "PictureShots.h"
#include "core/Engine.h"
#include "gameplay/CameraService.h"
#include "render/Camera.h"

namespace {

using vx::Color;
using vx::LerpColor;
using vx::test::PixelAt;
using vx::test::Rgba;
using vx::test::RgbNear;
using vx::test::ToBytes;

class Horizon : public vx::test::PictureShots {
  protected:
    vx::Camera& Cam() { return *CameraService::mainCamera.get(); }
    // The world without the screens over it, as it stands: drawn again, not stepped.
    vx::Texture World() {
        vx::SceneObject* canvas = engine->FindByName("Canvas");
        EXPECT_NE(canvas, nullptr);
        if (canvas) canvas->SetActive(false);
        sdl.Render();
        vx::Texture t = Shot();
        if (canvas) canvas->SetActive(true);
        return t;
    }
    Color Haze(const Color& background) {
        const Color h = Cam().horizonColor;
        return LerpColor(background, Color(h.r, h.g, h.b, 1), h.a);
    }
};

TEST_F(Horizon, TheSkyPalesUpTheScreenAndFollowsTheTheme) {
    Play();
    ASSERT_GT(Cam().horizonColor.a, 0.1f);
    ASSERT_GT(Cam().horizonHeight, 0.2f);
    ASSERT_LT(Cam().horizonHeight, 0.9f);
    const int n = static_cast<int>(ColorBank::Instance->combinations.size());
    ASSERT_GE(n, 2);
    // The left edge of the screen is sky from top to bottom in this part of the run. Rows count
    // from the bottom.
    const int top = kHeight - 3;
    const int below = static_cast<int>(kHeight * (1 - Cam().horizonHeight - 0.05f));
    const int middle = static_cast<int>(kHeight * (1 - Cam().horizonHeight / 2));
    for (int i : {1, 4, 0}) {
        SCOPED_TRACE("theme " + std::to_string(i));
        UseTheme(i);
        Frame(22);  // the background's blend is over
        const Color sky = ColorBank::Instance->combinations[i]->backgroundColor;
        const vx::Texture world = World();
        EXPECT_TRUE(RgbNear(PixelAt(world, 2, top), ToBytes(Haze(sky)), 3)) << "the top edge";
        EXPECT_TRUE(RgbNear(PixelAt(world, 2, below), ToBytes(sky), 2)) << "under the band";
        // Half way up the band, half way to the haze.
        EXPECT_TRUE(RgbNear(PixelAt(world, 2, middle), ToBytes(LerpColor(sky, Haze(sky), 0.5f)), 4))
            << "half way up";
    }
}

TEST_F(Horizon, OnlyTheBackgroundPales) {
    Play();
    Frame(30);
    const Color sky = ColorBank::Instance->currentCombination->backgroundColor;
    const vx::Texture with = World();
    const Color haze = Cam().horizonColor;
    Cam().horizonColor.a = 0;
    const vx::Texture flat = World();
    Cam().horizonColor = haze;
    // Every pixel the horizon changes is one the flat frame shows as sky, or an edge of the
    // world that is partly sky (the smoothed edges blend with what lies behind).
    const Rgba plain = ToBytes(sky);
    auto skyNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < kWidth && v < kHeight &&
                    RgbNear(PixelAt(flat, u, v), plain, 2))
                    return true;
            }
        return false;
    };
    int changed = 0, covered = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (PixelAt(with, x, y) == PixelAt(flat, x, y)) continue;
            ++changed;
            covered += !skyNear(x, y);
        }
    EXPECT_GT(changed, kWidth * kHeight / 5) << "the horizon shows";
    EXPECT_EQ(covered, 0) << "the horizon drew over the world";
}

}  // namespace
