#include <gtest/gtest.h>

#include <cmath>

#include "economy/CollectionScene.h"
#include "economy/UIPurchase.h"
#include "foundation/GameBehaviour.h"
#include "platform/ui/UiDriver.h"
#include "screens/UI.h"
#include "support/AllocationCounter.h"
#include "ui/RectLayout.h"

namespace {

// The coins screen browsed with the pointer, as a player drags the carousel.
class Browsing : public vx::test::CollectionScene {
  protected:
    void Open() {
        vx::test::UsePhoneScreen();
        Start();
        UI::Instance->ActivePanel(UI::Instance->purchasePagePrefab);
        Step(30);
    }
    ScrollRectSnap& Snap() { return *PurchaseManager::Instance->chracterScrollRectSnap; }
    // Drags the strip by `spacings` items to the left (negative: to the right), then lets it
    // settle.
    void Drag(float spacings) {
        vx::RectFrame frame;
        ASSERT_TRUE(vx::RectLayout::Resolve(Snap().object(), frame));
        const glm::vec2 from = frame.ScreenCenter();
        const float dx = -spacings * PurchaseManager::kItemSpacing * frame.canvasScale;
        using Kind = vx::InputEvent::Kind;
        engine->input().Push({Kind::PointerDown, from});
        Step();
        for (int i = 1; i <= 10; ++i) {
            engine->input().Push({Kind::PointerMove, from + glm::vec2(dx * i / 10, 0)});
            Step();
        }
        // Held still a moment before the release, so it does not fling the strip on.
        Step(20);
        engine->input().Push({Kind::PointerUp, from + glm::vec2(dx, 0)});
        Step(90);
    }
    static float Turn(ItemInfo& info) {
        return std::abs(glm::eulerAngles(info.itemMeshObject->transform().localRotation()).y);
    }
};

TEST_F(Browsing, AnOwnedCharacterBrowsedOntoIsChosenALockedOneIsNot) {
    Seed("vc", 500);
    Seed("char3", 1);
    Open();
    EXPECT_EQ(Snap().minItemNum, 0);
    EXPECT_EQ(Saved(), "char1") << "the first, owned, is chosen as the screen opens on it";

    Drag(2);
    ASSERT_EQ(Snap().minItemNum, 2);
    EXPECT_EQ(Saved(), "char3");
    EXPECT_EQ(Worn(), MeshOf(Item("char3")));
    EXPECT_LT(Turn(Item("char2")), 1e-4f) << "the one before turned back to rest";
    Step(60);
    EXPECT_LT(Turn(Item("char3")), 1e-4f) << "the chosen one has come to rest facing the player";

    const int buys = store.calls("char4").buys;
    Drag(1);
    ASSERT_EQ(Snap().minItemNum, 3);
    EXPECT_EQ(Saved(), "char3") << "browsing onto a locked character neither buys nor chooses it";
    EXPECT_EQ(Worn(), MeshOf(Item("char3")));
    EXPECT_EQ(store.calls("char4").buys, buys);
    EXPECT_EQ(IStore::GetBalance("vc"), 500);
}

TEST_F(Browsing, TheScreenAllocatesNothingWhileTheCarouselSettlesAndSpins) {
    Open();
    Drag(0.6f);  // released between two items: the strip glides on to the nearer
    vx::test::AllocationCounter counter;
    Step(120);
    EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
