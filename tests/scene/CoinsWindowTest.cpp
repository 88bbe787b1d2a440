// The coins screen in a real window under Xvfb, with real clicks and a real drag: from the
// game-over screen to the carousel, a locked character bought, characters at the side chosen by
// a click and brought to the middle, and the next run wearing the one chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameWindow.h"
#include "core/EngineContext.h"
#include "economy/IStore.h"
#include "economy/ItemInfo.h"
#include "economy/PurchaseManager.h"
#include "economy/ScrollRectSnap.h"
#include "economy/UIPurchase.h"
#include "gameplay/GlobalData.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "render/MeshRenderer.h"
#include "scene/Panels.h"
#include "scene/SoundBank.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "storage/SettingsStore.h"
#include "ui/RectLayout.h"
#include "ui/Text.h"

namespace {

class CoinsWindow : public vx::test::GameWindow {
  protected:
    // A point of the game area (pixels from the bottom) in the window's pixels (from the top).
    glm::ivec2 InWindow(glm::vec2 at) {
        return {static_cast<int>(at.x), vx::Screen::height() - 1 - static_cast<int>(at.y)};
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        const glm::ivec2 a = InWindow(from), b = InWindow(to);
        vx::test::Xdotool("mousemove --window " + window + " " + std::to_string(a.x) + " " +
                          std::to_string(a.y) + " mousedown 1");
        RunFor(0.1);
        for (int step = 1; step <= 8; ++step) {
            const glm::ivec2 p = a + (b - a) * step / 8;
            vx::test::Xdotool("mousemove --window " + window + " " + std::to_string(p.x) + " " +
                              std::to_string(p.y));
            RunFor(0.05);
        }
        vx::test::Xdotool("mouseup 1");
        RunFor(0.1);
    }
    ScrollRectSnap* Carousel() {
        return PurchaseManager::Instance ? PurchaseManager::Instance->chracterScrollRectSnap.get()
                                         : nullptr;
    }
    static const vx::Mesh* MeshOf(vx::SceneObject* o) {
        auto* r = o ? o->GetComponentInChildren<vx::MeshRenderer>() : nullptr;
        return r ? r->mesh.get() : nullptr;
    }
};

TEST_F(CoinsWindow, ALockedCharacterBoughtOnTheCoinsScreenIsWornInTheNextRun) {
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIHome::Instance); }, 5));
    ASSERT_TRUE(RunUntil([] { return IStore::IsPurchased("char1"); }, 5));
    IStore::Give("vc", 130);

    // A run that ends at once: a click off the start straight.
    ClickButton(Panels::kPlayButton);
    ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5));
    RunFor(0.3);
    Click(360, 900);
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 10));
    const int coins = IStore::GetBalance("vc");
    ASSERT_GE(coins, 130);

    ClickButton("CoinsButton");
    ASSERT_TRUE(RunUntil([&] { return Carousel() != nullptr; }, 5));
    RunFor(1.0);
    Keep("coins-screen");
    ScrollRectSnap* snap = Carousel();
    EXPECT_EQ(UIPurchase::Instance->currency->text, std::to_string(coins));
    EXPECT_EQ(snap->minItemNum, 0) << "no character chosen yet: the first one";

    // One spacing to the left brings the second character to the middle.
    vx::RectFrame frame;
    ASSERT_TRUE(vx::RectLayout::Resolve(snap->object(), frame));
    const glm::vec2 centre = frame.ScreenCenter();
    const float spacing = PurchaseManager::kItemSpacing * frame.canvasScale;
    Drag(centre, centre - glm::vec2(spacing, 0));
    ASSERT_TRUE(RunUntil([&] { return snap->minItemNum == 1; }, 3));
    RunFor(1.0);
    Keep("coins-screen-dragged");
    vx::SceneObject* second = snap->items[1].get();
    ASSERT_EQ(second->name(), "char2");
    EXPECT_TRUE(second->GetComponent<ItemInfo>()->locker->activeSelf());

    // A click on it buys it.
    const size_t celebrations = sounds.count(SoundBank::Clip("celebrate"));
    vx::RectFrame itemFrame;
    ASSERT_TRUE(vx::RectLayout::Resolve(*second, itemFrame));
    const glm::ivec2 at = InWindow(itemFrame.ScreenCenter());
    Click(at.x, at.y);
    ASSERT_TRUE(RunUntil([] { return IStore::IsPurchased("char2"); }, 3));
    RunFor(0.5);
    Keep("coins-screen-bought");
    EXPECT_EQ(IStore::GetBalance("vc"), coins - 100);
    EXPECT_EQ(UIPurchase::Instance->currency->text, std::to_string(coins - 100));
    EXPECT_FALSE(second->GetComponent<ItemInfo>()->locker->activeSelf());
    EXPECT_EQ(sounds.count(SoundBank::Clip("celebrate")), celebrations + 1);
    EXPECT_EQ(vx::Context().Get<vx::SettingsStore>().GetString(PurchaseManager::last_player_saved),
              "char2");
    const vx::Mesh* bought = MeshOf(second->GetComponent<ItemInfo>()->itemMeshObject.get());

    // A click on a character at the side chooses it and brings it to the middle; a click on the
    // other, now at the side, brings that one back.
    for (int index : {0, 1}) {
        vx::SceneObject* item = snap->items[static_cast<size_t>(index)].get();
        ASSERT_TRUE(vx::RectLayout::Resolve(*item, itemFrame));
        const glm::ivec2 side = InWindow(itemFrame.ScreenCenter());
        Click(side.x, side.y);
        ASSERT_TRUE(RunUntil([&] { return snap->minItemNum == index && snap->glideTarget < 0; }, 3))
            << item->name() << " comes to the middle";
        EXPECT_EQ(
            vx::Context().Get<vx::SettingsStore>().GetString(PurchaseManager::last_player_saved),
            item->name());
        EXPECT_EQ(MeshOf(Player::Instance->mesh.get()),
                  MeshOf(item->GetComponent<ItemInfo>()->itemMeshObject.get()));
    }
    Keep("coins-screen-chosen-again");

    // Back to the game-over screen, and Replay: the new run's cube wears it.
    ClickButton("BackButton");
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 5));
    const int loads = engine->sceneLoadCount();
    ClickButton(Panels::kReplayButton);
    ASSERT_TRUE(RunUntil([&] { return engine->sceneLoadCount() == loads + 1; }, 5));
    ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5));
    RunFor(0.5);
    Keep("next-run-wears-it");
    EXPECT_EQ(MeshOf(Player::Instance->mesh.get()), bought);
}

}  // namespace
