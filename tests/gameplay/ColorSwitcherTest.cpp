/*
 * Follows one switcher through its cycle: switching its object on picks a theme other than the
 * current one and dresses the cube in that theme's floor colour, Hide() passes the theme to the
 * bank within the call, and the cube then fades until the object turns itself off. The fixture
 * builds its objects directly in the engine, without a scene load. A test must call UseThemes
 * before it shows the switcher, because that applies theme 0 and turns game play on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "ThemeSupport.h"
#include "gameplay/CameraService.h"
#include "gameplay/ColorBank.h"
#include "gameplay/ColorSwitcher.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "screens/SoundManager.h"
#include "support/GameFixture.h"

namespace {

using vx::test::Distance;
using vx::test::MakeTheme;
using vx::test::Theme;

// A running game reduced to a camera, the floor, the bank, the sound effects and one switcher
// whose cube and shadow lie inside its own tree.
class ColorSwitcherScene : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        SoundManager::isSound = true;

        vx::SceneObject* rig = engine->Create("rig");
        engine->Create("camera", rig)->AddComponent<vx::Camera>();
        rig->AddComponent<CameraService>();
        floor = std::make_shared<vx::Material>("floor");
        engine->Create("platforms")->AddComponent<PlatformManager>()->floorMaterial = floor;
        bank = engine->Create("colors")->AddComponent<ColorBank>();
        vx::SceneObject* soundObj = engine->Create("sound");
        auto* sound = soundObj->AddComponent<SoundManager>();
        changeEnvi = std::make_shared<vx::AudioClip>();
        sound->changeEnvi = soundObj->AddComponent<vx::AudioSource>();
        sound->changeEnvi->clip = changeEnvi;

        switcherObj = engine->Create("switcher");
        // Turned off before the switcher is added, so that its fields are already set when a test
        // first switches the object on.
        switcherObj->SetActive(false);
        switcherObj->SetLayer(10);
        // The half-transparent white differs from the opaque colour the cube gets when shown, so a
        // test can tell the shared base from the cube's own material.
        cubeMaterial = std::make_shared<vx::Material>("cube", vx::Color(1, 1, 1, 0.5f));
        cube = engine->Create("cube", switcherObj)->AddComponent<vx::MeshRenderer>();
        cube->SetSharedMaterial(cubeMaterial);
        shadowObj = engine->Create("shadow", switcherObj);
        shadow = shadowObj->AddComponent<vx::SpriteRenderer>();
        shadow->color.a = 0.3f;
        switcher = switcherObj->AddComponent<ColorSwitcher>();
        switcher->cubeMaterial = cubeMaterial;
        switcher->cubeMeshRenderer = cube;
        switcher->shadowObj = shadowObj;
    }
    // The order matters: the themes must be in place before the first frame, in which the bank
    // applies theme 0, and a switcher shown before isInGamePlay is set keeps its template look.
    void UseThemes(std::vector<Theme> t) {
        bank->combinations = std::move(t);
        Step();  // the bank applies theme 0
        GlobalData::isInGamePlay = true;
    }
    // Gives up after 120 frames, which is 2 s, so a switcher that stays on fails the test instead
    // of hanging it. A failed ASSERT here leaves only this helper; the calling test runs on.
    void StepUntilSwitcherOff() {
        for (int i = 0; i < 120 && switcherObj->activeSelf(); ++i) Step();
        ASSERT_FALSE(switcherObj->activeSelf());
    }
    vx::Color background() const { return CameraService::mainCamera->backgroundColor; }

    std::shared_ptr<vx::Material> floor, cubeMaterial;
    std::shared_ptr<vx::AudioClip> changeEnvi;
    ColorBank* bank = nullptr;
    vx::SceneObject* switcherObj = nullptr;
    vx::SceneObject* shadowObj = nullptr;
    vx::MeshRenderer* cube = nullptr;
    vx::SpriteRenderer* shadow = nullptr;
    ColorSwitcher* switcher = nullptr;
};

TEST_F(ColorSwitcherScene, OutsidePlayACopyKeepsItsTemplateLook) {
    UseThemes({MakeTheme(vx::Color(0), vx::Color(1)), MakeTheme(vx::Color(1), vx::Color(0))});
    // Undoes what UseThemes has just set. Showing the switcher still finds the shadow's renderer,
    // but picks no theme and leaves material, scale and shadow alpha alone.
    GlobalData::isInGamePlay = false;
    switcherObj->SetActive(true);
    EXPECT_EQ(switcher->shadowSR.get(), shadow);
    EXPECT_EQ(switcher->combination, nullptr);
    EXPECT_FALSE(cube->hasOwnMaterial());
    EXPECT_EQ(cube->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(shadow->color.a, 0.3f);
}

TEST_F(ColorSwitcherScene, TheCubeShowsTheFloorColourOfTheThemeItBrings) {
    // The floor colours have alpha 0.2, so the opaque cube expected below proves that only red,
    // green and blue are taken from the theme.
    UseThemes({MakeTheme({0.1f, 0.1f, 0.1f, 1}, {0.9f, 0.1f, 0.1f, 0.2f}),
               MakeTheme({0.2f, 0.2f, 0.2f, 1}, {0.1f, 0.9f, 0.1f, 0.2f}),
               MakeTheme({0.3f, 0.3f, 0.3f, 1}, {0.1f, 0.1f, 0.9f, 0.2f})});
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Moved off its place, so that the zero position checked below must come from showing the
        // switcher.
        cube->transform().SetLocalPosition({0, 2, 0});
        switcherObj->SetActive(true);
        const Theme brought = switcher->combination;
        ASSERT_NE(brought, nullptr);
        EXPECT_NE(brought, bank->currentCombination);
        const vx::Color f = brought->floorColor;
        EXPECT_EQ(cube->drawMaterial()->color, vx::Color(f.r, f.g, f.b, 1));
        EXPECT_EQ(cubeMaterial->color, vx::Color(1, 1, 1, 0.5f));  // the base stays as it is
        EXPECT_EQ(cube->transform().localScale(), ColorSwitcher::initialZoom);
        EXPECT_EQ(cube->transform().localPosition(), glm::vec3(0));
        EXPECT_EQ(shadow->color.a, 1);

        switcher->Hide();
        // Checked before any frame has passed: the bank and the floor change inside Hide(), not
        // when the fade ends.
        EXPECT_EQ(bank->currentCombination, brought);
        EXPECT_EQ(floor->color, brought->floorColor);
        StepUntilSwitcherOff();
        EXPECT_NEAR(glm::distance(cube->transform().localScale(), ColorSwitcher::fadeOutZoom), 0,
                    1e-6f);
        // It has risen out of the way of the cube that took it.
        EXPECT_NEAR(
            glm::distance(cube->transform().localPosition(), ColorSwitcher::fadeOutPosition), 0,
            1e-5f);
        EXPECT_NEAR(cube->drawMaterial()->color.a, 0, 1e-6f);
        EXPECT_FALSE(shadowObj->activeSelf());
        Step(2);
    }
    // One change sound for each of the six rounds.
    EXPECT_EQ(sounds.count(changeEnvi), 6u);
}

TEST_F(ColorSwitcherScene, EachShowingRestoresTheShadowToTheScenesAlpha) {
    UseThemes({MakeTheme(vx::Color(0), vx::Color(1)), MakeTheme(vx::Color(1), vx::Color(0))});
    // Set before the first showing and unlike the 1 that the shadow gets by default, so the
    // restored alpha must come from this field. The shadow's red, green and blue have to survive.
    switcher->shadowAlpha = 0.35f;
    shadow->color = vx::Color(0.1f, 0.2f, 0.3f, 0);
    for (int i = 0; i < 2; ++i) {
        switcherObj->SetActive(true);
        EXPECT_EQ(shadow->color, vx::Color(0.1f, 0.2f, 0.3f, 0.35f)) << i;
        switcher->Hide();
        StepUntilSwitcherOff();
        // Cleared again, so that the second round cannot pass on the alpha left by the first.
        shadow->color.a = 0;
    }
}

TEST_F(ColorSwitcherScene, WithTwoThemesEverySwitcherAlternates) {
    // Both themes have the same colours, so only their identity can tell them apart.
    UseThemes({MakeTheme(vx::Color(0), vx::Color(1)), MakeTheme(vx::Color(0), vx::Color(1))});
    std::vector<Theme> applied;
    for (int i = 0; i < 5; ++i) {
        switcherObj->SetActive(true);
        switcher->Hide();
        applied.push_back(bank->currentCombination);
        StepUntilSwitcherOff();
    }
    // Theme 0 is current at the start, so the first change (i = 0) brings theme 1, the second
    // theme 0, and so on: 1, 0, 1, 0, 1.
    for (size_t i = 0; i < applied.size(); ++i)
        EXPECT_EQ(applied[i], bank->combinations[(i + 1) % 2]) << i;
}

TEST_F(ColorSwitcherScene, TheThemeChangeCompletesAfterTheSwitcherHasTurnedOff) {
    const Theme target = MakeTheme({0.9f, 0.1f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 1});
    UseThemes({MakeTheme({0, 0, 0, 1}, vx::Color(1)), target});
    // 0.05 s is 3 frames of the blend's 18, so the background is still far from the target when
    // the switcher goes off. The remaining blend must not depend on the switcher being active.
    switcher->duration = 0.05f;  // gone well before the 0.3 s blend ends
    switcherObj->SetActive(true);
    switcher->Hide();
    StepUntilSwitcherOff();
    EXPECT_GT(Distance(background(), target->backgroundColor), 0.1f);
    Step(20);
    EXPECT_NEAR(Distance(background(), target->backgroundColor), 0, 1e-6f);
}

}  // namespace
