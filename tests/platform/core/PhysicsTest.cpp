/*
 * Checks ray casts against colliders and trigger contacts between them. The fixture builds named
 * objects with one collider each on a chosen layer. Ray tests query them straight away, while
 * contact tests move or overlap them and let Step report new contacts to the Toucher components,
 * which keep a count and the last partner's name.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace vx {
namespace {

struct Toucher : ComponentOf<Toucher> {
    int begins = 0;
    std::string last;
    void OnTriggerBegin(Collider& other) override {
        ++begins;
        last = other.object().name();
    }
};

class Physics : public test::EngineFixture {
  protected:
    // No body is added here, so a test that wants contacts adds its own Rigidbody.
    SceneObject* Box(const char* name, glm::vec3 at, int layer, bool trigger = false) {
        SceneObject* o = engine->Create(name);
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        o->AddComponent<Collider>()->isTrigger = trigger;
        return o;
    }
};

TEST_F(Physics, RayCastHonoursLengthAndLayerMask) {
    Box("ground", {0, -1, 0}, 8);  // top face at y = -0.5
    Box("other", {0, -3, 0}, 9);
    struct Case {
        float length;
        uint32_t mask;
        const char* hit;
    } cases[] = {
        {1.0f, LayerBit(8), "ground"},
        {0.4f, LayerBit(8), nullptr},  // stops short of the top face
        {1.0f, LayerBit(9), nullptr},
        {10.0f, LayerBit(9), "other"},
        {10.0f, LayerBit(8) | LayerBit(9), "ground"},  // the nearest one
    };
    for (const Case& c : cases) {
        // The vx:: is needed, since a bare Physics here names the fixture.
        Collider* hit = vx::Physics::Raycast({0, 0, 0}, {0, -1, 0}, c.length, c.mask);
        // ASSERT_NE leaves the test on null, so the dereference below is not reached then.
        if (c.hit) {
            ASSERT_NE(hit, nullptr) << c.length << " " << c.mask;
        }
        if (c.hit)
            EXPECT_EQ(hit->object().name(), c.hit);
        else
            EXPECT_EQ(hit, nullptr) << c.length << " " << c.mask;
    }
}

TEST_F(Physics, InactiveCollidersAreNotHit) {
    SceneObject* g = Box("ground", {0, -1, 0}, 8);
    g->SetActive(false);
    EXPECT_EQ(vx::Physics::Raycast({0, 0, 0}, {0, -1, 0}, 2, kAllLayers), nullptr);
}

TEST_F(Physics, OneTriggerBeginPerContactToBothObjects) {
    SceneObject* player = Box("player", {0, 0, -5}, 0);
    player->AddComponent<Rigidbody>();
    auto* p = player->AddComponent<Toucher>();
    SceneObject* gem = Box("gem", {0, 0, 0}, 9, true);
    auto* g = gem->AddComponent<Toucher>();
    Step();
    EXPECT_EQ(p->begins, 0);
    // Nine positions from z = -1 to 1 in steps of 0.25 keep the boxes together for several frames,
    // yet only one begin may be counted.
    for (int z = -4; z <= 4; ++z) {  // slides through the gem over several frames
        player->transform().SetPosition({0, 0, z * 0.25f});
        Step();
    }
    EXPECT_EQ(p->begins, 1);
    EXPECT_EQ(p->last, "gem");
    EXPECT_EQ(g->begins, 1);
    EXPECT_EQ(g->last, "player");
    player->transform().SetPosition({0, 0, 10});
    Step();
    player->transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(p->begins, 2) << "leaving and coming back is a new contact";
}

TEST_F(Physics, NoContactWithoutABodyOrATrigger) {
    auto* a = Box("a", {0, 0, 0}, 0, true)->AddComponent<Toucher>();
    auto* b = Box("b", {0, 0, 0}, 0)->AddComponent<Toucher>();  // no body on either
    SceneObject* solid = Box("solid", {5, 0, 0}, 0);
    solid->AddComponent<Rigidbody>();
    auto* s = solid->AddComponent<Toucher>();
    Box("wall", {5, 0, 0}, 0);  // not a trigger
    Step();
    // Counts only grow, so a zero sum means three zeros: a and b overlap with a trigger but no
    // body, solid and wall with a body but no trigger.
    EXPECT_EQ(a->begins + b->begins + s->begins, 0);
}

}  // namespace
}  // namespace vx
