/*
 * Checks how a theme reaches the screen through the bank: the floor material takes its colour at
 * once, while the camera background blends towards its own over 0.3 s. The fixture registers a
 * scene builder instead of building the scene, so the objects exist only after a test calls
 * LoadSceneNow, and the first Step after that applies theme 0. The floor material and the themes
 * belong to the fixture and outlive a load, so a new scene starts with a floor still coloured by
 * the last one.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "ThemeSupport.h"
#include "gameplay/CameraService.h"
#include "gameplay/ColorBank.h"
#include "gameplay/PlatformManager.h"
#include "support/GameFixture.h"

namespace {

using vx::test::Distance;
using vx::test::MakeTheme;
using vx::test::Theme;

// Scene 0 reduced to what the themes touch: the camera, the floor material and the bank.
class ColorBankScene : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        floor = std::make_shared<vx::Material>("floor", vx::Color(0.5f));
        themes = {MakeTheme({0.1f, 0.2f, 0.3f, 1}, {0.9f, 0.8f, 0.7f, 1}),
                  MakeTheme({0.4f, 0.5f, 0.6f, 1}, {0.6f, 0.5f, 0.4f, 1}),
                  MakeTheme({0.7f, 0.8f, 0.9f, 1}, {0.3f, 0.2f, 0.1f, 1})};
        engine->SetSceneBuilder([this](vx::Engine& e) {
            vx::SceneObject* rig = e.Create("rig");
            e.Create("camera", rig)->AddComponent<vx::Camera>();
            rig->AddComponent<CameraService>();
            e.Create("platforms")->AddComponent<PlatformManager>()->floorMaterial = floor;
            e.Create("colors")->AddComponent<ColorBank>()->combinations = themes;
        });
    }
    vx::Color background() const { return CameraService::mainCamera->backgroundColor; }

    std::shared_ptr<vx::Material> floor;
    std::vector<Theme> themes;
};

TEST_F(ColorBankScene, EveryNewSceneStartsWithThemeZero) {
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        engine->LoadSceneNow();
        // Read before the first frame, so that the distance measured after that frame shows the
        // blend has begun.
        const vx::Color start = background();
        Step();
        EXPECT_EQ(ColorBank::Instance->currentCombination, themes[0]);
        EXPECT_EQ(floor->color, themes[0]->floorColor);  // at once
        EXPECT_GT(Distance(background(), start), 0);     // blending
        EXPECT_GT(Distance(background(), themes[0]->backgroundColor), 0);
        // At 60 frames a second 0.3 s is 18 frames; the cast drops any fraction, so one frame is
        // added to get past the end of the blend.
        Step(static_cast<int>(0.3f / kFrame) + 1);
        EXPECT_NEAR(Distance(background(), themes[0]->backgroundColor), 0, 1e-6f);

        ColorBank::Instance->SetColor(themes[2]);  // the run ends on another theme
        EXPECT_EQ(ColorBank::Instance->currentCombination, themes[2]);
        EXPECT_EQ(floor->color, themes[2]->floorColor);
        Step(30);
        EXPECT_NEAR(Distance(background(), themes[2]->backgroundColor), 0, 1e-6f);
    }
}

TEST_F(ColorBankScene, ARandomThemeIsNeverTheCurrentOneComparedByIdentity) {
    const vx::Color grey{0.5f, 0.5f, 0.5f, 1};
    struct Case {
        const char* name;
        std::vector<Theme> themes;
    };
    const Case cases[] = {
        {"one theme", {MakeTheme(grey, grey)}},
        {"two themes", {themes[0], themes[1]}},
        {"two equal-coloured themes", {MakeTheme(grey, grey), MakeTheme(grey, grey)}},
        {"three themes, two of them equal",
         {MakeTheme(grey, grey), MakeTheme(grey, grey), themes[2]}},
    };
    engine->LoadSceneNow();
    Step();
    ColorBank& bank = *ColorBank::Instance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bank.combinations = c.themes;
        // Set directly, without SetColor, and expected to hold for all the draws: if drawing
        // changed the current theme, the two-theme case would soon draw theme 0 again.
        bank.currentCombination = c.themes[0];
        std::map<Theme, int> drawn;
        // The keys are the themes themselves, not their colours, so two equal-coloured themes are
        // counted apart.
        for (int i = 0; i < 60; ++i) ++drawn[bank.GetRandomColor()];
        if (c.themes.size() == 1) {
            EXPECT_EQ(drawn[c.themes[0]], 60);
            continue;
        }
        // count() looks without inserting, while operator[] would add a zero entry for the key it
        // is asked about.
        EXPECT_EQ(drawn.count(c.themes[0]), 0u);
        for (size_t k = 1; k < c.themes.size(); ++k) EXPECT_GT(drawn[c.themes[k]], 0) << k;
    }
}

}  // namespace
