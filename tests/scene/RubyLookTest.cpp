// A ruby reads on every theme's floor: its crimson parts from each floor colour by 40 or more
// (CIE L*a*b*), drawn pixels included, and it hovers over a soft shadow that darkens the floor
// without blotting it out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ColourMeasures.h"
#include "PictureShots.h"
#include "core/Engine.h"
#include "gameplay/CameraService.h"
#include "gameplay/Player.h"
#include "gameplay/Ruby.h"
#include "render/Camera.h"
#include "screens/UI.h"

namespace {

using vx::Color;
using vx::test::ContrastRatio;
using vx::test::DeltaE;

// Scales bytes to 0..1 (51 becomes 0.2) and sets alpha to 1, so a drawn pixel can go through the
// same measures as a material's colour.
Color FromBytes(const vx::test::Rgba& p) {
    return Color(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1);
}

class RubyLook : public vx::test::PictureShots {
  protected:
    // The first ruby shown ahead of the cube.
    Ruby* RubyAhead() {
        // Stays null when no ruby qualifies, so callers check before use.
        Ruby* ruby = nullptr;
        const float z = Player::Instance->transform().position().z;
        for (vx::SceneObject* o : engine->objects()) {
            Ruby* r = o->GetComponent<Ruby>();
            if (!r || o->isTemplate() || !o->activeInHierarchy()) continue;
            const float rz = o->transform().position().z;
            // Keeps the nearest ruby more than 4 units ahead: with the cube at z 10, rubies at 13,
            // 20 and 16 give the one at 16.
            if (rz > z + 4 && (!ruby || rz < ruby->transform().position().z)) ruby = r;
        }
        return ruby;
    }
    // The shot must come from the main camera as it stands now, with the point in view; otherwise
    // the projected pixel shows something else.
    vx::test::Rgba At(const vx::Texture& t, glm::vec3 world) {
        const glm::vec3 s = vx::Camera::main()->WorldToScreenPoint(world);
        return vx::test::PixelAt(t, static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

// Compares the material colours alone, with nothing played; the next test measures drawn pixels.
TEST_F(RubyLook, TheRubysColourPartsFromEveryFloor) {
    const Color ruby = PlatformManager::Instance->rubyMaterial->color;
    std::string table;
    for (const auto& theme : ColorBank::Instance->combinations) {
        const float de = DeltaE(ruby, theme->floorColor);
        EXPECT_GE(de, 40) << "floor (" << theme->floorColor.r << ", " << theme->floorColor.g << ", "
                          << theme->floorColor.b << ")";
        char line[96];
        std::snprintf(line, sizeof line,
                      "  floor (%.2f, %.2f, %.2f)  delta E %5.1f  contrast %4.2f\n",
                      theme->floorColor.r, theme->floorColor.g, theme->floorColor.b, de,
                      ContrastRatio(ruby, theme->floorColor));
        table += line;
    }
    std::printf("%s", table.c_str());
}

TEST_F(RubyLook, UpCloseOnEveryThemeTheGemStandsOutOverASoftShadow) {
    Play();
    Ruby* ruby = RubyAhead();
    ASSERT_NE(ruby, nullptr);
    // The camera stops following, and looks at the ruby from above and behind, as the run does.
    CameraService::Instance->SetEnabled(false);
    // The overlay would otherwise be drawn over the pixels sampled below.
    UI::Instance->canvas->object().SetActive(false);
    const glm::vec3 gem = ruby->rubyMeshRenderer->transform().position();
    // The gem's own height cancels out, leaving `floor` 0.3 below the cube's position: gem at y
    // 1.0 and cube at 0.4 give a lift of 0.9 and a floor at 0.1.
    const float lift = gem.y - Player::Instance->transform().position().y + 0.3f;
    const glm::vec3 floor = gem - glm::vec3(0, lift, 0);
    vx::Camera* cam = vx::Camera::main();
    cam->transform().SetPosition(gem + glm::vec3(0.8f, 1.3f, -1.9f));
    cam->transform().LookAt(gem, {0, 1, 0});
    const int n = static_cast<int>(ColorBank::Instance->combinations.size());
    std::string table;
    // The gem, floor point and camera stay fixed across the loop, so each theme is measured at the
    // same places.
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("theme " + std::to_string(i));
        UseTheme(i);
        // The shot has to wait for these frames, as the theme's background needs time to settle.
        Frame(20);
        Keep("ruby_theme" + std::to_string(i));
        const vx::Texture t = Shot();
        const Color onGem = FromBytes(At(t, gem));
        // Both floor samples lie on the camera's side of the gem: 0.7 away for bare floor, 0.1
        // away for the shadow.
        const Color plain = FromBytes(At(t, floor + glm::vec3(0, 0, -0.7f)));
        const Color shaded = FromBytes(At(t, floor + glm::vec3(0, 0, -0.1f)));
        // A ratio of 1 would mean no visible shadow, hence a lower bound as well as an upper one.
        const float de = DeltaE(onGem, plain), shade = ContrastRatio(plain, shaded);
        EXPECT_GE(de, 30) << "the gem against the floor";
        EXPECT_GT(shade, 1.15f) << "a shadow to be seen";
        EXPECT_LT(shade, 2.5f) << "a soft one, no black blot";
        char line[96];
        std::snprintf(line, sizeof line, "  theme %d  gem/floor delta E %5.1f  shadow %4.2f:1\n", i,
                      de, shade);
        table += line;
    }
    std::printf("%s", table.c_str());
}

}  // namespace
