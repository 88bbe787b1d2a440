#include "economy/PurchaseManager.h"
#include "core/EngineContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Time.h"
#include "economy/IStore.h"
#include "economy/IStoreIDS.h"
#include "economy/ItemInfo.h"
#include "economy/ScrollRectSnap.h"
#include "economy/UIPurchase.h"
#include "foundation/Actions.h"
#include "foundation/GameBehaviour.h"
#include "gameplay/PV.h"
#include "gameplay/Player.h"
#include "render/MeshRenderer.h"
#include "screens/SoundManager.h"
#include "storage/SettingsStore.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace {

// The carousel: a band across the whole width, 0.4 of the height; the chosen item grows by half.
constexpr glm::vec3 kItemHolderSize{1, 0.4f, 1};
// The character coming to the middle sways to either side of its front, twice, less each time,
// and comes to rest facing the player.
constexpr float kSwayDegrees = 30;
constexpr float kSwings = 2;
constexpr float kSwaySeconds = 1.6f;
constexpr float kTurnBackSeconds = 0.2f;

void Dress(const vx::Handle<vx::SceneObject>& mesh) {
    if (Player::Instance) Player::Instance->SetNewCharacter(mesh);
}

}  // namespace

void PurchaseManager::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void PurchaseManager::OnFirstFrame() {
    LoadItems();
}

void PurchaseManager::LoadItems() {
    if (!characterLists.empty()) return;
    for (const auto& prefab : itemPrefabs) characterLists.push_back(prefab);
}

void PurchaseManager::ViewItems(vx::Canvas& canvas) {
    ScrollRectSnap* snap = ScrollRectSnap::Create(characterLists, canvas.object(), kItemHolderSize);
    chracterScrollRectSnap = snap;
    snap->selectedSize = kSelectedSize;
    snap->padding.x = kItemSpacing;
    vx::Transform& t = snap->object().transform();
    t.SetLocalEulerAngles(PV::v_0_0_0);
    t.SetLocalPosition(PV::v_0_0_0);
    onSelect_ =
        snap->OnSelect.Subscribe([this](vx::SceneObject& item) { OnCharacterSelected(item); });
    CheckCharacterItems();
    ShowLastSelectedItem();
}

void PurchaseManager::CheckCharacterItems() {
    ScrollRectSnap* snap = chracterScrollRectSnap.get();
    if (!snap) return;
    for (const auto& item : snap->items) {
        if (!item) continue;
        ItemInfo* info = item->GetComponent<ItemInfo>();
        if (!info) continue;
        if (IStore::IsPurchased(item->name()))
            Unlock(*info);
        else
            Lock(*info);
    }
}

void PurchaseManager::ShowLastSelectedItem() {
    ScrollRectSnap* snap = chracterScrollRectSnap.get();
    const std::string id = GetLastItemName();
    if (!snap || id.empty() || !snap->scrollPanel) return;
    // The strip is placed, dragged and snapped by its anchored position, not its local one.
    vx::RectTransform& panel = *snap->scrollPanel;
    panel.SetAnchoredPosition({GetItemXPos(*snap, id), panel.anchoredPosition().y});
}

float PurchaseManager::GetItemXPos(const ScrollRectSnap& snap, std::string_view id) {
    for (size_t i = 0; i < snap.items.size(); ++i)
        if (snap.items[i] && snap.items[i]->name() == id)
            return -(snap.padding.x * static_cast<float>(i));
    return 0;
}

void PurchaseManager::OnCharacterSelected(vx::SceneObject& item) {
    if (lastSelectedCharacterItem.get() == &item) return;
    if (vx::SceneObject* previous = lastSelectedCharacterItem.get())
        if (ItemInfo* info = previous->GetComponent<ItemInfo>())
            Turn(*info, Actions::RotateTo(info->itemMeshObject, PV::v_0_0_0, kTurnBackSeconds));
    lastSelectedCharacterItem = &item;
    ItemInfo* info = item.GetComponent<ItemInfo>();
    if (!info) return;
    Turn(*info, Rotate(info->itemMeshObject));
    Select(*info, true);
}

void PurchaseManager::Turn(ItemInfo& info, vx::Sequence turn) {
    info.StopAllSequences();
    if (info.isActiveAndEnabled()) info.Start(std::move(turn));
}

vx::Sequence PurchaseManager::Rotate(vx::Handle<vx::SceneObject> g) {
    if (!g) co_return;
    // From wherever a turn back left it, to the front, swinging to either side of it less and
    // less: never far enough round to show its back.
    const glm::quat start = g->transform().localRotation();
    const glm::quat front(1, 0, 0, 0);
    float t = 0;
    while (t < 1) {
        co_await vx::NextFrame{};
        if (!g) co_return;
        t = std::min(1.0f, t + vx::Time::deltaTime() / kSwaySeconds);
        const float degrees = kSwayDegrees * std::sin(2 * glm::pi<float>() * kSwings * t) * (1 - t);
        const glm::quat sway = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
        g->transform().SetLocalRotation(glm::slerp(start, front, std::min(1.0f, 4 * t)) * sway);
    }
    g->transform().SetLocalRotation(front);
}

void PurchaseManager::BringToMiddle(const ItemInfo& info) {
    ScrollRectSnap* snap = chracterScrollRectSnap.get();
    if (!snap) return;
    for (size_t i = 0; i < snap->items.size(); ++i)
        if (snap->items[i].get() == &info.object()) {
            snap->GlideTo(static_cast<int>(i));
            return;
        }
}

// A tap that chooses or buys a character (or taps the one chosen) also brings it to the middle,
// so the carousel shows what the cube wears; browsing only ever chooses the middle one.
void PurchaseManager::Select(ItemInfo& info, bool ignoreBuying) {
    const std::string name = info.object().name();
    if (IStore::IsPurchased(name)) {
        if (!ignoreBuying) BringToMiddle(info);
        if (IsAlreadySet(info)) return;
        Dress(info.itemMeshObject);
        SetLastItemName(name);
        return;
    }
    if (ignoreBuying) return;
    if (IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY) < kCharacterPrice) {
        UIPurchase::NotEnoughVC();
        return;
    }
    IStore::Buy(name);
    // The store may refuse (and says so in the pop-up): nothing is unlocked for a refused buy.
    if (!IStore::IsPurchased(name)) return;
    Unlock(info);
    SetLastItemName(name);
    Dress(info.itemMeshObject);
    BringToMiddle(info);
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->celebrate);
}

bool PurchaseManager::IsCharacterAvailable() const {
    if (IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY) < kCharacterPrice) return false;
    for (const auto& prefab : itemPrefabs)
        if (prefab && !IStore::IsPurchased(prefab->name())) return true;
    return false;
}

ItemInfo* PurchaseManager::UnlockRandomCharacter() {
    const int n = static_cast<int>(itemPrefabs.size());
    std::vector<int> drawn;
    for (int k = 0; k < n; ++k) {
        const int i = GameBehaviour::UniqueRandomNumber(n, drawn);
        const vx::Handle<vx::SceneObject>& prefab = itemPrefabs[static_cast<size_t>(i)];
        if (!prefab || IStore::IsPurchased(prefab->name())) continue;
        IStore::Buy(prefab->name());
        if (!IStore::IsPurchased(prefab->name())) return nullptr;
        return prefab->GetComponent<ItemInfo>();
    }
    return nullptr;
}

void PurchaseManager::SetLastSavedCharacterToGamePlay() {
    if (ItemInfo* info = GetItem(GetLastItemName())) Dress(info->itemMeshObject);
}

ItemInfo* PurchaseManager::GetItem(std::string_view id) const {
    for (const auto& prefab : itemPrefabs)
        if (prefab && prefab->name() == id) return prefab->GetComponent<ItemInfo>();
    return nullptr;
}

void PurchaseManager::Lock(ItemInfo& info) {
    if (info.locker) info.locker->SetActive(true);
    Tint(info, lockedColor);
}

void PurchaseManager::Unlock(ItemInfo& info) {
    if (info.locker) info.locker->SetActive(false);
    Tint(info, unlockedColor);
}

// On the shared material: the template, its carousel copy and the gift's showcase all show it;
// the cube's copy draws with a material of its own.
void PurchaseManager::Tint(ItemInfo& info, const vx::Color& color) {
    if (!info.itemMeshObject) return;
    if (auto* renderer = info.itemMeshObject->GetComponent<vx::MeshRenderer>())
        if (renderer->sharedMaterial()) renderer->sharedMaterial()->color = color;
}

bool PurchaseManager::IsAlreadySet(const ItemInfo& info) const {
    return info.object().name() == GetLastItemName();
}

void PurchaseManager::SetLastItemName(std::string_view id) {
    vx::Context().Get<vx::SettingsStore>().SetString(last_player_saved, id);
}

std::string PurchaseManager::GetLastItemName() {
    return vx::Context().Get<vx::SettingsStore>().GetString(last_player_saved);
}
