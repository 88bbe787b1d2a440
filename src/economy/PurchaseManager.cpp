#include "economy/PurchaseManager.h"

#include "economy/IStore.h"
#include "economy/ItemInfo.h"
#include "gameplay/Player.h"
#include "storage/SettingsStore.h"

void PurchaseManager::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void PurchaseManager::SetLastSavedCharacterToGamePlay() {
    ItemInfo* info = GetItem(GetLastItemName());
    if (info && Player::Instance) Player::Instance->SetNewCharacter(info->itemMeshObject);
}

ItemInfo* PurchaseManager::GetItem(std::string_view id) const {
    for (const auto& prefab : itemPrefabs)
        if (prefab && prefab->name() == id) return prefab->GetComponent<ItemInfo>();
    return nullptr;
}

std::string PurchaseManager::GetLastItemName() const {
    return vx::SettingsStore::Get().GetString(last_player_saved);
}

bool PurchaseManager::IsCharacterAvailable() const {
    if (IStore::GetBalance("vc") < kCharacterPrice) return false;
    for (const auto& prefab : itemPrefabs)
        if (prefab && !IStore::IsPurchased(prefab->name())) return true;
    return false;
}
