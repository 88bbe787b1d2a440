#pragma once

#include <functional>
#include <string>

#include "core/Engine.h"
#include "core/EngineContext.h"
#include "economy/IStore.h"
#include "economy/ItemInfo.h"
#include "economy/PurchaseManager.h"
#include "economy/ScrollRectSnap.h"
#include "gameplay/GameManager.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "media/AudioClip.h"
#include "render/MeshRenderer.h"
#include "scene/Scene0.h"
#include "scene/SoundBank.h"
#include "screens/SoundManager.h"
#include "sdk/StorePackageDouble.h"
#include "storage/SettingsStore.h"
#include "support/GameFixture.h"

namespace vx::test {

// The real scene 0 on a store double that the test seeds and scripts; the scene's first frames
// have run and the store is ready.
class CollectionScene : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ScoreManager::score = 0;
        ScoreManager::currentRuby = 0;
        GameManager::isToStartGame = false;
        engine->context().Install<StorePackage>(&store);
        Scene0::Install(*engine);
    }
    void TearDown() override {
        GameFixture::TearDown();  // the scene goes first, then its store
    }
    // Loads the scene and steps until the store's ready chain has run.
    void Start() {
        engine->LoadSceneNow(0);
        Step(3);
        ASSERT_TRUE(store.initialized());
    }
    void Seed(const std::string& id, int balance) { store.SetBalance(id, balance); }

    ItemInfo& Template(const std::string& id) {
        for (const auto& t : PurchaseManager::Instance->itemPrefabs)
            if (t && t->name() == id) return *t->GetComponent<ItemInfo>();
        ADD_FAILURE() << "no template " << id;
        return *PurchaseManager::Instance->itemPrefabs[0]->GetComponent<ItemInfo>();
    }
    // The carousel's copy of a character on the open coins screen.
    ItemInfo& Item(const std::string& id) {
        ScrollRectSnap* snap = PurchaseManager::Instance->chracterScrollRectSnap.get();
        if (snap)
            for (const auto& item : snap->items)
                if (item && item->name() == id) return *item->GetComponent<ItemInfo>();
        ADD_FAILURE() << "no carousel item " << id;
        return Template(id);
    }
    static std::string Saved() {
        return Context().Get<SettingsStore>().GetString(PurchaseManager::last_player_saved);
    }
    // The mesh the cube wears now, to compare with a character's.
    static const Mesh* Worn() {
        SceneObject* m = Player::Instance ? Player::Instance->mesh.get() : nullptr;
        auto* r = m ? m->GetComponentInChildren<MeshRenderer>() : nullptr;
        return r ? r->mesh.get() : nullptr;
    }
    static const Mesh* MeshOf(ItemInfo& info) {
        auto* r = info.itemMeshObject->GetComponentInChildren<MeshRenderer>();
        return r ? r->mesh.get() : nullptr;
    }
    int Played(const char* clip) const {
        return static_cast<int>(sounds.count(SoundBank::Clip(clip)));
    }

    StorePackageDouble store;
};

}  // namespace vx::test
