// Scene 0 drawn offscreen at 720x1280 and read back: the theme's colours, the score text, and a
// colour switcher's new floor colour in the very frame it is collected.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PictureShots.h"
#include "economy/IStore.h"
#include "gameplay/ColorBank.h"
#include "gameplay/GameManager.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "platform/backend/sdl/SdlTestSupport.h"
#include "render/Camera.h"
#include "scene/Layouts.h"
#include "scene/Scene0.h"
#include "sdl/SdlBackend.h"
#include "support/GameFixture.h"

namespace {

using vx::test::PixelAt;
using vx::test::Rgba;

class SceneRender : public vx::test::PictureShots {
  protected:
    SceneRender() : PictureShots(720, 1280) {}

    // The pixel where a world point is drawn.
    Rgba At(const vx::Texture& t, glm::vec3 world) {
        const glm::vec3 s = vx::Camera::main()->WorldToScreenPoint(world);
        return PixelAt(t, static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // The colour up to brightness: lit faces are the material colour times the light.
    static ::testing::AssertionResult SameHue(const Rgba& px, const vx::Color& c) {
        const float k = (px.r + px.g + px.b) / (255.0f * (c.r + c.g + c.b));
        for (int i = 0; i < 3; ++i)
            if (std::abs(px[i] / 255.0f - c[i] * k) > 0.07f)
                return ::testing::AssertionFailure()
                       << "pixel (" << px.r << ", " << px.g << ", " << px.b
                       << ") is not a shade of (" << c.r << ", " << c.g << ", " << c.b << ")";
        return ::testing::AssertionSuccess();
    }
    static int Difference(const vx::Texture& a, const vx::Texture& b, int x0, int y0, int x1,
                          int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += PixelAt(a, x, y) != PixelAt(b, x, y);
        return n;
    }
    void Play() {
        GameManager::Instance->DoPlay();
        for (int i = 0; i < 60 && !PlatformManager::Instance->isSet; ++i) Frame();
    }

    vx::SdlBackend sdl;
};

TEST_F(SceneRender, TheBackgroundAndTheFloorAreThemeZero) {
    const vx::Texture t = Shot();
    ASSERT_EQ(t.width, 720);
    ASSERT_EQ(t.height, 1280);
    const ColorBank::Combination theme = ColorBank::Instance->combinations[0];
    // Sky below the horizon's band (rows count from the bottom).
    EXPECT_TRUE(vx::test::RgbNear(PixelAt(t, 8, 400), vx::test::ToBytes(theme->backgroundColor)));
    // The top of the start platform, just behind the cube.
    EXPECT_TRUE(SameHue(At(t, {0, 0, -1.2f}), theme->floorColor));
}

TEST_F(SceneRender, TheScoreTextChangesWithTaps) {
    Play();
    Frame(2);
    const vx::Texture before = Shot();
    for (int i = 0; i < 3; ++i) {
        Tap();
        Frame(3);
    }
    ASSERT_GE(ScoreManager::score, 3);
    Frame(20);  // the pops have settled
    const vx::Texture after = Shot();
    // The score sits at the top centre of the screen.
    EXPECT_GT(Difference(before, after, 260, 1020, 460, 1200), 200);
}

TEST_F(SceneRender, CollectingAColourSwitcherRecoloursTheFloorAtOnce) {
    Play();
    // A switcher like the ones on the first set's platforms, put where the cube is.
    Platform* withSwitcher = nullptr;
    for (const auto& p :
         PlatformManager::Instance->prefabs[0]->GetComponent<PlatformSet>()->platforms)
        if (p->GetComponent<Platform>()->colorSwitcherObj)
            withSwitcher = p->GetComponent<Platform>();
    ASSERT_NE(withSwitcher, nullptr);
    vx::SceneObject* s = engine->Copy(*withSwitcher->colorSwitcherObj);
    s->transform().SetPosition(Player::Instance->transform().position());
    const ColorBank::Combination before = ColorBank::Instance->currentCombination;
    Frame();  // the contact, the switcher's hide and the floor's new colour
    const ColorBank::Combination now = ColorBank::Instance->currentCombination;
    ASSERT_NE(now, before);
    const vx::Texture t = Shot();
    EXPECT_TRUE(SameHue(At(t, Player::Instance->transform().position() + glm::vec3(0, -0.3f, 2.0f)),
                        now->floorColor));
}

}  // namespace
