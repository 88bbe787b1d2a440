/*
 * Runs the coins screen and the shared state it changes while open: the scene light, the play
 * screen's counters and the cached coin balance. Opening builds the carousel, refreshes the
 * balance, dims the light and hides the counters; Back undoes the last two before it switches
 * panels. The static methods reach the screen through Instance, so they can be called while it is
 * absent.
 */
#include "economy/UIPurchase.h"

#include "economy/IStore.h"
#include "economy/IStoreIDS.h"
#include "economy/PurchaseManager.h"
#include "foundation/CoinCount.h"
#include "gameplay/CameraService.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "screens/SoundManager.h"
#include "screens/UI.h"
#include "services/AnalyticsService.h"

namespace {

constexpr float kDimmedLight = 0.7f;
// Back sets this fixed value; the intensity the light had before opening is not remembered.
constexpr float kNormalLight = 1.08f;

void SetLight(float intensity) {
    if (CameraService::Instance && CameraService::Instance->directionalLight)
        CameraService::Instance->directionalLight->intensity = intensity;
}

void ShowCounters(bool shown) {
    ScoreManager* s = ScoreManager::Instance.get();
    if (!s) return;
    if (s->rubyParent) s->rubyParent->SetActive(shown);
    if (s->scoreParent) s->scoreParent->SetActive(shown);
}

}  // namespace

// UpdateCurrencyInfo finds this screen's label through Instance, so registration has to precede
// OnEnable for the balance to show.
void UIPurchase::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void UIPurchase::OnEnable() {
    if (PurchaseManager::Instance && canvas) PurchaseManager::Instance->ViewItems(*canvas);
    AnalyticsService::Report(AnalyticsService::PURCHASE_SCENE);
    UpdateCurrencyInfo();
    SetLight(kDimmedLight);
    ShowCounters(false);
}

void UIPurchase::OnFirstFrame() {
    if (notEnoughVCAnim) notEnoughVCAnim->SetEnabled(false);
    shakeStateHash = vx::Animator::StringToHash("NotEnoughVC");
}

void UIPurchase::UpdateCurrencyInfo() {
    const int balance = IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY);
    if (Instance && Instance->currency) CoinCount::Show(*Instance->currency, balance);
    // Overwritten from the store even while this screen is closed, so the store's balance replaces
    // whatever count was held here.
    ScoreManager::currentRuby = balance;
    if (ScoreManager::Instance && ScoreManager::Instance->UIGamePlayRuby)
        CoinCount::Show(*ScoreManager::Instance->UIGamePlayRuby, balance);
}

void UIPurchase::NotEnoughVC() {
    UIPurchase* screen = Instance.get();
    if (!screen) return;
    if (screen->notEnoughVCAnim) {
        screen->notEnoughVCAnim->SetEnabled(false);
        // OnFirstFrame leaves the animator disabled, so it has to be enabled before the shake can
        // play.
        screen->notEnoughVCAnim->SetEnabled(true);
        screen->notEnoughVCAnim->Play(screen->shakeStateHash);
    }
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->notEnoughVC);
}

void UIPurchase::Back() {
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->button);
    SetLight(kNormalLight);
    ShowCounters(true);
    if (UI::Instance)
        UI::Instance->ActivePanel(GlobalData::isGameOver ? UI::Instance->gameOverPrefab
                                                         : UI::Instance->homeMenuPrefab);
}
