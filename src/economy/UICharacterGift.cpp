/*
 * Runs the character gift panel as a chain of timed sequences. Enabling it hides the ruby counter
 * and brings the box in; OpenGiftBox starts the opening, which ends with a random character being
 * bought and a copy of its mesh shown. Back then selects that character through the template kept
 * in info. isToClose is the lock they share: it is cleared before the opening starts and set at
 * its end, and both OpenGiftBox and Back do nothing while it is clear.
 */
#include "economy/UICharacterGift.h"

#include "core/Engine.h"
#include "economy/ItemInfo.h"
#include "economy/PurchaseManager.h"
#include "foundation/Actions.h"
#include "gameplay/ScoreManager.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "screens/SoundManager.h"
#include "screens/UI.h"
#include "ui/Animator.h"
#include "ui/UIParticleSystem.h"

namespace {

void Show(const vx::Handle<vx::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

void UICharacterGift::OnEnable() {
    Instance = this;
    Start(ShowGiftBox());
    if (ScoreManager::Instance && ScoreManager::Instance->rubyParent)
        ScoreManager::Instance->rubyParent->SetActive(false);
}

void UICharacterGift::OnDisable() {
    // Cleared only if it still points here, so a panel that registered itself in the meantime
    // stays registered.
    if (Instance.get() == this) Instance = nullptr;
}

void UICharacterGift::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

vx::Sequence UICharacterGift::ShowGiftBox() {
    Show(UIGiftBox, true);
    // Not awaited: the squash below starts after 0.17 s, just before this 0.2 s move is due to
    // end.
    Start(Actions::Move(UICar, {0, 0, 0}, 0.2f));
    co_await vx::WaitSeconds{0.17f};
    co_await Start(Actions::ZoomTo(UICar, {0.9f, 1, 0}, 0.1f));
    co_await Start(Actions::ZoomTo(UICar, {1, 1, 0}, 0.1f));
}

void UICharacterGift::OpenGiftBox() {
    if (!isToClose) return;
    isToClose = false;
    Start(StartToOpen());
}

vx::Sequence UICharacterGift::StartToOpen() {
    Show(UIBackButton, false);
    Show(UIUseCoinButton, false);
    // The box leaves the carrier where it stands.
    if (UIGiftBox) UIGiftBox->transform().SetParent(&transform(), true);
    co_await Start(Actions::Move(UICar, {20, 0, 0}, 0.2f));

    // These two run alongside the carrier's exit; all three last 0.2 s, so only the last is
    // awaited.
    Start(Actions::Move(UIGiftBox, {0, 0, 0}, 0.2f));
    Start(Actions::ZoomTo(UIGiftBoxHolder, {1.5f, 1.5f, 0}, 0.2f));
    co_await Start(Actions::Move(UICar, {-850, 0, 0}, 0.2f));

    if (UIGiftBoxAnimator) UIGiftBoxAnimator->SetTrigger("triggerToOpen");
    co_await vx::WaitSeconds{1};

    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->celebrate);
    if (particle) particle->Play();
    Show(UIGiftBox, false);
    ShowcaseCharacter();
    Show(UIBackButton, true);
    isToClose = true;
}

void UICharacterGift::ShowcaseCharacter() {
    // Hidden first and shown again only at the end, so it stays hidden when no character was
    // unlocked or there is no mesh or parent to show it with.
    Show(UICharacterShowCase, false);
    PurchaseManager* manager = PurchaseManager::Instance.get();
    info = manager ? manager->UnlockRandomCharacter() : nullptr;
    if (!info || !info->itemMeshObject || !UICharacterMeshParent) return;
    vx::SceneObject* copy =
        vx::Engine::Current().Copy(*info->itemMeshObject, UICharacterMeshParent.get());
    vx::Transform& t = copy->transform();
    t.SetLocalScale({1, 1, 1});
    t.SetLocalPosition({0, 0, 0});
    t.SetLocalEulerAngles({0, 0, 0});
    // UnlockRandomCharacter buys without changing the tint, so the locked colour is replaced here.
    if (auto* renderer = copy->GetComponentInChildren<vx::MeshRenderer>())
        if (renderer->sharedMaterial()) renderer->sharedMaterial()->color = manager->unlockedColor;
    Show(UICharacterShowCase, true);
}

// The ruby counter comes back here, not when the panel goes.
void UICharacterGift::Back() {
    if (!isToClose) return;
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->button);
    // Passing true rules out a purchase: an owned character is only put on and saved as the last
    // one chosen.
    if (info && PurchaseManager::Instance) PurchaseManager::Instance->Select(*info, true);
    if (UI::Instance) UI::Instance->ActivePanel(UI::Instance->gameOverPrefab);
    if (ScoreManager::Instance && ScoreManager::Instance->rubyParent)
        ScoreManager::Instance->rubyParent->SetActive(true);
}
