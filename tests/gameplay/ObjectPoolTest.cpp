/*
 * Checks the pool's two services: filling a list with inactive copies of a template in advance,
 * and handing out a copy by name. The list belongs to the caller and is passed to each call. A
 * copy counts as free while it is inactive, so the caller takes one by activating it and gives it
 * back by switching it off.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Engine.h"
#include "gameplay/ObjectPool.h"
#include "support/GameFixture.h"

namespace {

// Counts what a pooled copy goes through.
class Probe : public vx::ComponentOf<Probe> {
  public:
    static inline int wakes = 0;
    static inline int enables = 0;
    void OnWake() override { ++wakes; }
    void OnEnable() override { ++enables; }
};

class ObjectPoolTest : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // These are plain statics, shared by all copies and kept from test to test, so each test
        // has to start them at zero.
        Probe::wakes = Probe::enables = 0;
        pool = engine->Create("pool")->AddComponent<ObjectPool>();
        parent = engine->Create("parent");
        a = engine->CreateTemplate("A");
        a->AddComponent<Probe>();
        // Gives the template a child, so that a test can see that copies take the whole tree.
        engine->Create("child", a);
        b = engine->CreateTemplate("B");
    }
    ObjectPool* pool = nullptr;
    vx::SceneObject* parent = nullptr;
    vx::SceneObject *a = nullptr, *b = nullptr;
    ObjectPool::ObjectList list;
};

TEST_F(ObjectPoolTest, TheFirstPoolToWakeIsRegistered) {
    engine->Create("second")->AddComponent<ObjectPool>();
    EXPECT_EQ(ObjectPool::Get.get(), pool);
}

TEST_F(ObjectPoolTest, PreloadedCopiesAreInactiveNamedChildrenThatHaveNotWoken) {
    ObjectPool::PreloadObjects(3, *a, parent->transform(), list);
    ASSERT_EQ(list.size(), 3u);
    for (const auto& copy : list) {
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), a);
        // The name must match the template's exactly, as it is what Object() searches by.
        EXPECT_EQ(copy->name(), "A");
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_FALSE(copy->isTemplate());
        EXPECT_EQ(copy->parent(), parent);
        EXPECT_EQ(copy->transform().childCount(), 1u);
    }
    EXPECT_EQ(Probe::wakes, 0);
    EXPECT_EQ(Probe::enables, 0);
    EXPECT_TRUE(a->activeSelf());  // the template is left as it was
}

TEST_F(ObjectPoolTest, ObjectReturnsTheFirstInactiveCopyOfTheSameNameElseMakesOne) {
    // The B copy comes first in the list, so a search for A has to pass over a free copy with
    // another name.
    ObjectPool::PreloadObjects(1, *b, parent->transform(), list);
    ObjectPool::PreloadObjects(2, *a, parent->transform(), list);
    const vx::Handle<vx::SceneObject> firstA = list[1], secondA = list[2];

    EXPECT_EQ(pool->Object(*a, parent->transform(), list), firstA.get());
    firstA->SetActive(true);
    EXPECT_EQ(pool->Object(*a, parent->transform(), list), secondA.get());
    secondA->SetActive(true);
    EXPECT_EQ(list.size(), 3u);

    // Both A copies are active and the only free one is B, so a fourth entry has to be made and
    // appended.
    vx::SceneObject* made = pool->Object(*a, parent->transform(), list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.back().get(), made);
    EXPECT_EQ(made->name(), "A");
    EXPECT_FALSE(made->activeSelf());

    firstA->SetActive(false);  // retired copies are found again before newer ones
    // The list is now B, first A (off), second A (on), made (off). Two A copies are free and the
    // earlier one wins.
    EXPECT_EQ(pool->Object(*a, parent->transform(), list), firstA.get());
    EXPECT_EQ(pool->Object(*b, parent->transform(), list), list[0].get());
}

}  // namespace
