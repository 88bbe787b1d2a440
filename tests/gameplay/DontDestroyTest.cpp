/*
 * Checks that one object survives scene loads while the copy made by each reload removes itself.
 * The builder records a handle to every keeper it creates, so built[0] is the survivor and
 * built[n] the copy from reload n. A handle turns false once its object is gone, which is how the
 * test sees the destruction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/DontDestroy.h"
#include "support/GameFixture.h"

namespace {

class DontDestroyScene : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine->SetSceneBuilder([this](vx::Engine& e) {
            vx::SceneObject* keeper = e.Create("keeper");
            keeper->AddComponent<DontDestroy>();
            built.emplace_back(keeper);
            e.Create("scenery");
        });
    }
    std::vector<vx::Handle<vx::SceneObject>> built;
};

TEST_F(DontDestroyScene, TheFirstObjectLivesOnAndEveryLaterCopyDestroysItself) {
    engine->LoadSceneNow();
    Step();
    ASSERT_TRUE(built[0]);
    EXPECT_EQ(DontDestroy::Instance.get(), built[0]->GetComponent<DontDestroy>());

    for (int reload = 1; reload <= 2; ++reload) {
        engine->LoadScene(0);
        Step();  // the load happens at the end of this frame; the copy wakes with it
        ASSERT_EQ(built.size(), static_cast<size_t>(reload + 1));
        ASSERT_TRUE(built[reload]);
        // Destruction is only marked at this point; the copy still exists until the next frame has
        // run.
        EXPECT_TRUE(built[reload]->isDestroyPending());
        Step();
        EXPECT_FALSE(built[reload]) << "reload " << reload;
        EXPECT_TRUE(built[0]);
        EXPECT_EQ(DontDestroy::Instance.get(), built[0]->GetComponent<DontDestroy>());
    }
}

}  // namespace
