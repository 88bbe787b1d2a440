// The coins screen's carousel as the player meets it: a tap on a side character that chooses or
// buys it brings it to the middle, so the middle one is the one worn; neighbours never meet,
// whatever the drag; and the characters come to rest facing the player, never showing their back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "economy/CollectionScene.h"
#include "economy/UIPurchase.h"
#include "platform/ui/UiDriver.h"
#include "render/DrawList.h"
#include "render/Mesh.h"
#include "screens/UI.h"
#include "ui/DrawListBuilder.h"
#include "ui/RectLayout.h"
#include "ui/RectTransform.h"

namespace {

using vx::SceneObject;

struct Box {
    glm::vec2 min{1e9f}, max{-1e9f};
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool Meets(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

class CoinsCarousel : public vx::test::CollectionScene {
  protected:
    void Open() {
        vx::test::UsePhoneScreen();
        Start();
        UI::Instance->ActivePanel(UI::Instance->purchasePagePrefab);
        Step(60);
    }
    ScrollRectSnap& Snap() { return *PurchaseManager::Instance->chracterScrollRectSnap; }
    SceneObject& Middle() { return *Snap().items[static_cast<size_t>(Snap().minItemNum)]; }
    float StripX() { return Snap().scrollPanel->anchoredPosition().x; }
    // A press and a release on the character, where it is drawn.
    void TapOn(SceneObject& item) {
        vx::RectFrame f;
        ASSERT_TRUE(vx::RectLayout::Resolve(item, f));
        const glm::vec2 at = f.ScreenCenter();
        engine->input().Push({vx::InputEvent::Kind::PointerDown, at});
        Step();
        engine->input().Push({vx::InputEvent::Kind::PointerUp, at});
        Step();
    }
    static Box ScreenBox(const SceneObject& o) {
        vx::RectFrame f;
        EXPECT_TRUE(vx::RectLayout::Resolve(o, f));
        Box b;
        b.Add(f.ToScreen(f.min));
        b.Add(f.ToScreen(f.max));
        b.Add(f.ToScreen({f.min.x, f.max.y}));
        b.Add(f.ToScreen({f.max.x, f.min.y}));
        return b;
    }
    // Where each item's mesh is drawn this frame: its vertices through the draw list's map.
    std::vector<Box> MeshBoxes() {
        vx::DrawList list;
        vx::DrawListBuilder().Build(*engine, glm::vec2(720, 1280), list);
        std::vector<Box> boxes(Snap().items.size());
        for (const vx::DrawItem& item : list.items()) {
            if (item.kind != vx::DrawKind::UiMesh || !item.source || !item.mesh) continue;
            for (size_t i = 0; i < Snap().items.size(); ++i) {
                const ItemInfo* info = Snap().items[i]->GetComponent<ItemInfo>();
                if (&item.source->object() != info->itemMeshObject.get()) continue;
                for (const glm::vec3& p : (*item.mesh)->positions)
                    boxes[i].Add(glm::vec2(item.model * glm::vec4(p, 1)));
            }
        }
        return boxes;
    }
    // No two items' tap areas, meshes or badges meet; fails with the offset and the pair.
    void ExpectApart(float offset) {
        const auto& items = Snap().items;
        const std::vector<Box> meshes = MeshBoxes();
        for (size_t a = 0; a + 1 < items.size(); ++a) {
            for (size_t b = a + 1; b < std::min(items.size(), a + 3); ++b) {
                const ItemInfo& A = *items[a]->GetComponent<ItemInfo>();
                const ItemInfo& B = *items[b]->GetComponent<ItemInfo>();
                const Box boxesA[] = {ScreenBox(*items[a]), meshes[a], ScreenBox(*A.locker)};
                const Box boxesB[] = {ScreenBox(*items[b]), meshes[b], ScreenBox(*B.locker)};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        EXPECT_FALSE(boxesA[i].Meets(boxesB[j]))
                            << "at offset " << offset << ": item " << a << " part " << i
                            << " meets item " << b << " part " << j;
            }
        }
    }
    static float TurnDegrees(const ItemInfo& info) {
        const glm::quat q = info.itemMeshObject->transform().localRotation();
        return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(q.w))));
    }
};

struct TapCase {
    const char* name;
    int coins;
    bool sideOwned;     // the character right of the middle one, "char2"
    bool storeRefuses;  // the store turns the buy down
    bool comesToMiddle;
};

class TapOnASide : public CoinsCarousel, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapOnASide, BringsWhatItChoosesOrBuysToTheMiddle) {
    const TapCase& c = GetParam();
    Seed("vc", c.coins);
    if (c.sideOwned) Seed("char2", 1);
    if (c.storeRefuses) store.refuseBuys = "the shop is closed";
    Open();
    ASSERT_EQ(Middle().name(), "char1");
    ASSERT_EQ(Saved(), "char1");
    const vx::Mesh* wornBefore = Worn();

    TapOn(*Snap().items[1]);
    Step(120);

    EXPECT_EQ(Snap().glideTarget, -1) << "the glide has ended";
    EXPECT_EQ(Middle().name(), c.comesToMiddle ? "char2" : "char1");
    EXPECT_NEAR(StripX(), -PurchaseManager::kItemSpacing * Snap().minItemNum, 0.5f)
        << "at rest on the middle one";
    // What the carousel shows in the middle is what the cube wears.
    EXPECT_EQ(Saved(), Middle().name());
    EXPECT_EQ(Worn(), MeshOf(*Middle().GetComponent<ItemInfo>()));
    if (!c.comesToMiddle) {
        EXPECT_EQ(Worn(), wornBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(ByWallet, TapOnASide,
                         ::testing::Values(TapCase{"ChoosesAnOwnedOne", 0, true, false, true},
                                           TapCase{"BuysALockedOne", 250, false, false, true},
                                           TapCase{"TooFewCoins", 99, false, false, false},
                                           TapCase{"TheStoreRefuses", 250, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinsCarousel, ATapOnTheChosenCharacterAtTheSideBringsItBackToTheMiddle) {
    Seed("vc", 0);
    Open();
    Snap().GlideTo(1);  // browsed onto a locked one: the cube still wears the first
    Step(120);
    ASSERT_EQ(Middle().name(), "char2");
    TapOn(*Snap().items[0]);
    Step(120);
    EXPECT_EQ(Middle().name(), "char1");
    EXPECT_EQ(Saved(), "char1");
}

// The strip held at offsets across three items, slowly and then in quick steps, as a finger
// drags it; the midpoints between items, where two are equally near, are among them.
TEST_F(CoinsCarousel, NeighboursNeverMeetAtAnyDragOffset) {
    Open();
    const float spacing = PurchaseManager::kItemSpacing;
    Snap().BeginDrag();
    for (int framesPerStep : {6, 1}) {
        for (int k = 0; k <= 60; ++k) {
            const float offset = -spacing * 3 * static_cast<float>(k) / 60;
            Snap().scrollPanel->SetAnchoredPosition({offset, 0});
            for (int f = 0; f < framesPerStep; ++f) {
                Step();
                ExpectApart(offset);
            }
            if (HasFailure()) return;
        }
    }
    // Held at a midpoint until both neighbours have grown as far as they will.
    Snap().scrollPanel->SetAnchoredPosition({-spacing * 1.5f, 0});
    Step(60);
    ExpectApart(-spacing * 1.5f);
}

TEST_F(CoinsCarousel, TheMiddleCharacterEndsFacingThePlayer) {
    Seed("char2", 1);
    Seed("char3", 1);
    Open();
    Step(90);
    ItemInfo& first = *Snap().items[0]->GetComponent<ItemInfo>();
    EXPECT_LT(TurnDegrees(first), 0.5f) << "its sway on opening has ended facing the player";

    // Through the next three in quick glides, each started before the last turn back ended.
    for (int i = 1; i <= 3; ++i) {
        Snap().GlideTo(i);
        Step(8);
    }
    float arriving = 0, most = 0;
    for (int f = 0; f < 180; ++f) {
        Step();
        arriving = std::max(arriving, TurnDegrees(*Snap().items[3]->GetComponent<ItemInfo>()));
        for (const auto& item : Snap().items)
            most = std::max(most, TurnDegrees(*item->GetComponent<ItemInfo>()));
    }
    EXPECT_GT(arriving, 20) << "the one arriving in the middle sways to show itself";
    EXPECT_LT(most, 60) << "no character turns far enough to show its back";
    for (size_t i = 0; i < Snap().items.size(); ++i)
        EXPECT_LT(TurnDegrees(*Snap().items[i]->GetComponent<ItemInfo>()), 0.5f)
            << Snap().items[i]->name() << " rests facing the player";
}

}  // namespace
