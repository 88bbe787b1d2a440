// A collected colour switcher never cuts through the cube: from its contact to its end, whenever
// any of it is drawn, its box and the cube's stay apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <glm/glm.hpp>

#include "PlayedScene.h"
#include "core/Engine.h"
#include "gameplay/ColorBank.h"
#include "gameplay/ColorSwitcher.h"
#include "gameplay/GlobalData.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "render/MeshRenderer.h"

namespace {

struct Box {
    glm::vec3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    bool Overlaps(const Box& o) const {
        return glm::all(glm::lessThan(lo, o.hi)) && glm::all(glm::lessThan(o.lo, hi));
    }
};

// The world box around a mesh as it is drawn (a look waiting for its first draw is made).
Box BoxOf(const vx::MeshRenderer& r) {
    Box b;
    r.mesh->Ready();
    const glm::mat4& m = r.transform().localToWorld();
    for (const glm::vec3& p : r.mesh->positions) {
        const glm::vec3 w = glm::vec3(m * glm::vec4(p, 1));
        b.lo = glm::min(b.lo, w);
        b.hi = glm::max(b.hi, w);
    }
    return b;
}

class SwitcherClearance : public vx::test::PlayedScene {
  protected:
    void SetUp() override {
        PlayedScene::SetUp();
        GameManager::Instance->DoPlay();
        ASSERT_TRUE(StepUntil([] { return PlatformManager::Instance->isSet; }));
    }
    // A copy of the switcher on the first set, put on the cube's straight as its platform
    // carries it, `ahead` units in front of the cube.
    ColorSwitcher* SwitcherAhead(float ahead) {
        for (const auto& p :
             PlatformManager::Instance->prefabs[0]->GetComponent<PlatformSet>()->platforms) {
            const vx::SceneObject* s = p->GetComponent<Platform>()->colorSwitcherObj.get();
            if (!s) continue;
            vx::SceneObject* copy = engine->Copy(*s);
            const glm::vec3 cube = Player::Instance->transform().position();
            const float floorTop = 0;  // the cube stands on the start platform's top
            copy->transform().SetPosition(
                {cube.x, floorTop + s->transform().localPosition().y, cube.z + ahead});
            return copy->GetComponent<ColorSwitcher>();
        }
        return nullptr;
    }
};

TEST_F(SwitcherClearance, FromContactToEndTheSwitcherNeverCutsThroughTheCube) {
    ColorSwitcher* switcher = SwitcherAhead(2.5f);
    ASSERT_NE(switcher, nullptr);
    const vx::Handle<ColorSwitcher> alive(switcher);
    const vx::MeshRenderer* cube = nullptr;
    for (vx::Transform* t : Player::Instance->mesh->transform().children())
        if (!cube) cube = t->object().GetComponent<vx::MeshRenderer>();
    if (!cube) cube = Player::Instance->mesh->GetComponent<vx::MeshRenderer>();
    ASSERT_NE(cube, nullptr);
    const ColorBank::Combination before = ColorBank::Instance->currentCombination;

    int drawnFrames = 0, collectedAt = -1;
    for (int f = 0; f < 120 && switcher->object().activeSelf(); ++f) {
        Step();
        if (collectedAt < 0 && ColorBank::Instance->currentCombination != before) collectedAt = f;
        const vx::MeshRenderer& mesh = *switcher->cubeMeshRenderer;
        if (!switcher->object().activeInHierarchy() || mesh.drawMaterial()->color.a <= 0) continue;
        ++drawnFrames;
        EXPECT_FALSE(BoxOf(mesh).Overlaps(BoxOf(*cube)))
            << "frame " << f << (collectedAt >= 0 ? ", after the contact" : ", before it");
    }
    EXPECT_GE(collectedAt, 0) << "the cube running under the switcher takes it";
    EXPECT_FALSE(switcher->object().activeSelf()) << "the collect ran to its end";
    EXPECT_GT(drawnFrames, collectedAt + 10) << "seen through most of its swell";
    EXPECT_FALSE(GlobalData::isGameOver);
}

}  // namespace
