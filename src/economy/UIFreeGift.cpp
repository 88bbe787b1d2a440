/*
 * Runs the free gift panel. Enabling it drops the box in, and OpenGiftBox starts a sequence that
 * plays the opening, gives a random amount of coins and shows that amount. Back is ignored while
 * isToClose is clear, which lasts from the start of that sequence until the coins have been given.
 */
#include "economy/UIFreeGift.h"

#include <string>

#include "economy/IStore.h"
#include "economy/IncentiveService.h"
#include "foundation/Actions.h"
#include "foundation/CoinCount.h"
#include "gameplay/ScoreManager.h"
#include "screens/SoundManager.h"
#include "screens/UI.h"
#include "sys/Random.h"
#include "ui/Animator.h"
#include "ui/Text.h"
#include "ui/UIParticleSystem.h"

namespace {

void ShowRubyCounter(bool shown) {
    if (ScoreManager::Instance && ScoreManager::Instance->rubyParent)
        ScoreManager::Instance->rubyParent->SetActive(shown);
}

void Show(const vx::Handle<vx::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

void UIFreeGift::OnEnable() {
    Instance = this;
    Start(ShowGiftBox());
    ShowRubyCounter(false);
}

void UIFreeGift::OnDisable() {
    if (Instance.get() == this) Instance = nullptr;
    // The counter returns whenever the panel is disabled, so Back does not need to restore it.
    ShowRubyCounter(true);
}

void UIFreeGift::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

vx::Sequence UIFreeGift::ShowGiftBox() {
    Show(UIGiftBox, true);
    if (UIGiftValue) UIGiftValue->object().SetActive(false);
    // Set back to y 530 each time, so the drop to 0 starts from the same height on every enabling.
    if (UIGiftBoxHolder) UIGiftBoxHolder->transform().SetLocalPosition({0, 530, 0});
    Start(Actions::Move(UIGiftBoxHolder, {0, 0, 0}, 0.2f));
    co_await vx::WaitSeconds{0.17f};
    co_await Start(Actions::ZoomTo(UIGiftBoxHolder, {1, 0.75f, 0}, 0.1f));
    co_await Start(Actions::ZoomTo(UIGiftBoxHolder, {1, 1, 0}, 0.1f));
}

void UIFreeGift::OpenGiftBox() {
    // isToClose blocks a press during the opening, and opened_ blocks one after it, when isToClose
    // is set again.
    if (opened_ || !isToClose) return;
    opened_ = true;
    Start(StartToOpen());
}

vx::Sequence UIFreeGift::StartToOpen() {
    // Both calls come before the first wait, and so before any coins are given.
    IncentiveService::SaveCurrentTime(IncentiveService::DAILY_OFFER_TIME);
    IncentiveService::SetFlagToFirstTimeOffer();
    isToClose = false;
    Show(tutorial, false);
    Show(backButton, false);
    if (UIGiftBoxAnimator) UIGiftBoxAnimator->SetTrigger("triggerToOpen");
    co_await vx::WaitSeconds{1};

    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->celebrate);
    Show(UIGiftBox, false);
    GetRandomGiftValue();
    if (UIGiftValue) UIGiftValue->object().SetActive(true);
    if (coinParticleSystem) coinParticleSystem->Play();
    Show(backButton, true);
    isToClose = true;
}

void UIFreeGift::GetRandomGiftValue() {
    // With no values to draw from, nothing is given and the label keeps its text. Otherwise one
    // drawn amount goes to both the store and the label, and a missing label does not stop the
    // coins.
    if (giftvalues.empty()) return;
    const int i = vx::Random::Range(0, static_cast<int>(giftvalues.size()));
    const int amount = giftvalues[static_cast<size_t>(i)];
    IStore::Give("vc", amount);
    if (UIGiftValue) CoinCount::Show(*UIGiftValue, amount);
}

void UIFreeGift::Back() {
    if (!isToClose) return;
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->button);
    if (UI::Instance) UI::Instance->ActivePanel(UI::Instance->gameOverPrefab);
}
