/*
 * Follows a ruby from being shown, through its collection, to being shown again. Enabling it gives
 * the gem its own copy of the manager's ruby material and resets position and alpha; Hide raises
 * and fades the gem, fades the shadow and finally turns the object off. The tests watch this
 * through the gem's transform, the drawn material and the shadow sprite, stepping frame by frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/glm.hpp>

#include "core/Time.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/Ruby.h"
#include "support/GameFixture.h"

namespace {

// A ruby with its gem and shadow inside its own tree, and the platform stream's ruby material.
class RubyScene : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        rubyMaterial = std::make_shared<vx::Material>("ruby", vx::Color(0.9f, 0.1f, 0.2f, 1));
        auto* manager = engine->Create("platforms")->AddComponent<PlatformManager>();
        manager->rubyMaterial = rubyMaterial;

        rubyObj = engine->Create("ruby");
        // Kept inactive until gem and shadow are assigned, so that the enabling at the end of
        // SetUp finds both.
        rubyObj->SetActive(false);
        rubyObj->SetLayer(9);
        vx::SceneObject* gemObj = engine->Create("gem", rubyObj);
        gem = gemObj->AddComponent<vx::MeshRenderer>();
        gem->SetSharedMaterial(std::make_shared<vx::Material>("template look"));
        shadowObj = engine->Create("shadow", rubyObj);
        shadow = shadowObj->AddComponent<vx::SpriteRenderer>();
        shadow->color = vx::Color(0.1f, 0.1f, 0.1f, 0.4f);
        ruby = rubyObj->AddComponent<Ruby>();
        ruby->rubyMeshRenderer = gem;
        ruby->shadowObj = shadowObj;
        Step();
        rubyObj->SetActive(true);  // its platform shows it
    }
    glm::vec3 gemPosition() const { return gem->transform().localPosition(); }
    float gemAlpha() const { return gem->drawMaterial()->color.a; }

    std::shared_ptr<vx::Material> rubyMaterial;
    vx::SceneObject* rubyObj = nullptr;
    vx::SceneObject* shadowObj = nullptr;
    vx::MeshRenderer* gem = nullptr;
    vx::SpriteRenderer* shadow = nullptr;
    Ruby* ruby = nullptr;
};

TEST_F(RubyScene, EnablingDrawsTheGemWithItsOwnCopyOfTheRubyMaterial) {
    EXPECT_EQ(ruby->shadowSR.get(), shadow);
    EXPECT_TRUE(gem->hasOwnMaterial());
    EXPECT_EQ(gem->drawMaterial()->name, "ruby");
    EXPECT_EQ(gem->drawMaterial()->color, rubyMaterial->color);
    EXPECT_EQ(shadow->color, vx::Color(0.1f, 0.1f, 0.1f, 1));
}

TEST_F(RubyScene, ACollectedRubyRisesFadesTurnsOffAndIsRestoredWhenShownAgain) {
    ruby->Hide();
    int frames = 0;
    // The limit ends the loop even if the ruby never turns itself off.
    while (rubyObj->activeSelf() && frames < 120) {
        Step();
        ++frames;
    }
    ASSERT_FALSE(rubyObj->activeSelf());
    // 0.3 s at 60 frames per second is 18 frames; the tolerance allows for one frame more or less
    // at either end.
    EXPECT_NEAR(frames, 0.3f / kFrame, 1.5f);
    EXPECT_NEAR(glm::distance(gemPosition(), glm::vec3(0, 1, 0)), 0, 1e-5f);
    EXPECT_NEAR(gemAlpha(), 0, 1e-6f);
    EXPECT_FALSE(shadowObj->activeSelf());
    EXPECT_EQ(rubyMaterial->color.a, 1);  // the other rubies keep their look

    rubyObj->SetActive(true);  // the platform is reused
    EXPECT_EQ(gemPosition(), glm::vec3(0));
    EXPECT_EQ(gemAlpha(), 1);
    EXPECT_EQ(gem->drawMaterial()->color, rubyMaterial->color);
    EXPECT_EQ(shadow->color.a, 1);
    EXPECT_FALSE(shadowObj->activeSelf());  // nothing brings a collected shadow back
}

TEST_F(RubyScene, ASoftShadowComesBackAtTheScenesAlphaAfterItsFade) {
    ruby->shadowAlpha = 0.42f;
    // The shadow takes its alpha when the ruby is enabled, so a new value needs this switch off
    // and on.
    rubyObj->SetActive(false);
    rubyObj->SetActive(true);
    EXPECT_EQ(shadow->color, vx::Color(0.1f, 0.1f, 0.1f, 0.42f));
    ruby->Hide();
    // Half of the 18 frames, so the fade is under way but not finished.
    Step(9);
    EXPECT_LT(shadow->color.a, 0.42f) << "fading";
    for (int i = 0; i < 60 && rubyObj->activeSelf(); ++i) Step();
    rubyObj->SetActive(true);
    EXPECT_EQ(shadow->color, vx::Color(0.1f, 0.1f, 0.1f, 0.42f));
}

TEST_F(RubyScene, PausingFreezesACollectUntilTheResume) {
    ruby->Hide();
    // A third of the collection, which leaves the gem between its two end states.
    Step(6);
    vx::Time::SetTimeScale(0);
    const glm::vec3 position = gemPosition();
    const float alpha = gemAlpha();
    ASSERT_GT(alpha, 0);
    ASSERT_LT(alpha, 1);
    // Far more frames than the 12 that remain, so any progress during the pause would show.
    Step(90);
    EXPECT_TRUE(rubyObj->activeSelf());
    EXPECT_EQ(gemPosition(), position);
    EXPECT_EQ(gemAlpha(), alpha);

    vx::Time::SetTimeScale(1);
    // Covers those 12 frames with some to spare; the gem ends exactly one unit up, as without a
    // pause.
    Step(20);
    EXPECT_FALSE(rubyObj->activeSelf());
    EXPECT_NEAR(glm::distance(gemPosition(), glm::vec3(0, 1, 0)), 0, 1e-5f);
}

}  // namespace
