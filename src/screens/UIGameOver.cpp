/*
 * Runs the game-over panel from appearing to leaving. Enabling it starts a sequence on the screen
 * manager that sets the scores and offers, recolours the run's counters and brings the bar in;
 * Hide slides the bar away and destroys the panel. Both sequences can outlast the panel, so they
 * hold a handle to it and check it after waiting. The button handlers pass on to Buttons, and the
 * reward handlers pay coins through IStore.
 */
#include "screens/UIGameOver.h"

#include <string>
#include <utility>

#include "core/Engine.h"
#include "core/Time.h"
#include "economy/IStore.h"
#include "economy/IncentiveService.h"
#include "foundation/Actions.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/PV.h"
#include "gameplay/ScoreManager.h"
#include "screens/Buttons.h"
#include "screens/Navigation.h"
#include "screens/SoundManager.h"
#include "screens/UI.h"
#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "sys/Application.h"

namespace {

constexpr vx::Color kWhite{1, 1, 1, 1};
constexpr glm::vec3 kScoreAtGameOver{0, -25, 0};
constexpr glm::vec3 kBarOvershoot{0, 20, 0};

}  // namespace

void UIGameOver::OnWake() {
    Instance = this;
}

void UIGameOver::OnEnable() {
    if (UI::Instance) UI::Instance->Start(StartShowing());
}

// Clears the slot only while it still holds this copy, so a newer panel that has registered keeps
// its place.
void UIGameOver::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

vx::Sequence UIGameOver::StartShowing() {
    // Hosted by the screen manager: this panel may go while the sequence still runs.
    const vx::Handle<UIGameOver> self(this);
    if (ScoreManager::Instance) ScoreManager::Instance->SetScoreToGameOverUI();
    if (IncentiveService::Instance) IncentiveService::Instance->CheckOffer();
    // The two calls above run other components' code, so the panel is checked again before its
    // members are used.
    if (!self) co_return;
    if (ScoreManager* score = ScoreManager::Instance.get()) {
        Start(ChangeTextColor(score->UIGamePlayRuby, kWhite));
        Start(Actions::Move(score->scoreParent, kScoreAtGameOver, 0.2f));
        Start(ChangeTextColor(score->UIGamePlayScore, kWhite));
    }
    // The bar first passes its resting place by 20 units in 0.3 s, then the next move settles it
    // in 0.2 s.
    co_await Start(Actions::Move(UIGameOverBottomButtons, kBarOvershoot, 0.3f));
    if (!self) co_return;
    Start(Actions::Move(UIGameOverBottomButtons, PV::v_0_0_0, 0.2f));
    co_await vx::NextFrame{};
}

vx::Sequence UIGameOver::ChangeTextColor(vx::Handle<vx::Text> text, vx::Color c) {
    // Each step blends from the colour it finds: fast at first, slower towards the end.
    float t = 0;
    while (t < 1 && text) {
        // The share t grows with time, so the blends compound: with t at 0.1 and then 0.2, the
        // text keeps 0.9 and then 0.9 * 0.8 = 0.72 of its first colour. After about 0.3 s t
        // reaches 1 and c is set exactly.
        t += vx::Time::deltaTime() / 0.3f;
        text->color = t >= 1 ? c : vx::LerpColor(text->color, c, t);
        co_await vx::NextFrame{};
    }
}

void UIGameOver::Hide(std::function<void(bool)> isDone) {
    // Without a screen manager nothing is hidden and isDone is not called.
    if (!UI::Instance) return;
    UI::Instance->Start(Hiding([isDone = std::move(isDone)](bool) {
        if (isDone) isDone(true);
    }));
}

vx::Sequence UIGameOver::Hiding(std::function<void(bool)> done) {
    const vx::Handle<UIGameOver> self(this);
    // The move is hosted by the screen manager, as this panel's object is destroyed a frame later.
    if (UI::Instance)
        UI::Instance->Start(Actions::Move(UIGameOverBottomButtons, PV::v_0_m450_0, 0.4f));
    co_await vx::NextFrame{};
    if (done) done(true);
    // The callback runs first and may itself have removed the panel, hence the check.
    if (self) vx::Engine::Current().Destroy(&self->object());
}

void UIGameOver::Replay() {
    if (Buttons::Instance) Buttons::Instance->Replay();
}
void UIGameOver::Home() {
    if (Buttons::Instance) Buttons::Instance->Home();
}
void UIGameOver::Share() {
    if (Buttons::Instance) Buttons::Instance->Share();
}
void UIGameOver::Rate() {
    if (Buttons::Instance) Buttons::Instance->Rate();
}
void UIGameOver::Purchase() {
    if (Buttons::Instance) Buttons::Instance->Purchase();
}
void UIGameOver::Settings() {
    if (Buttons::Instance) Buttons::Instance->Settings();
}

void UIGameOver::OpenFreeGiftPanel() {
    AnalyticsService::ReprotToUA(AnalyticsService::UA_FREE_GIFT_TAKEN);
    if (Buttons::Instance) Buttons::Instance->OpenFreeGiftPanel();
}

void UIGameOver::OpenCharacterGiftPanel() {
    AnalyticsService::ReprotToUA(AnalyticsService::UA_CHARACTER_UNLOCK_OFFER_TAKEN);
    if (Buttons::Instance) Buttons::Instance->OpenCharacterGiftPanel();
}

void UIGameOver::GetCoinWithVideoWatch() {
    if (UIGetCoinWithVideo) UIGetCoinWithVideo->SetActive(false);
    if (AdService::Instance)
        // The coins come whether the video was watched through or closed before its end.
        AdService::Instance->ShowVideoAd(
            [](bool) {
                // The lambda captures nothing of the panel, so it still pays when the panel has
                // gone before the video ends.
                IStore::Give("vc", kCoinReward);
                if (IncentiveService::Instance) IncentiveService::Instance->ShowCoinGetEffect();
            },
            {std::to_string(kCoinReward) + " coins", true});
    AnalyticsService::ReprotToUA(AnalyticsService::UA_COIN_VIDEO_TAKEN);
}

void UIGameOver::FBLike() {
    if (Instance && Instance->coinParticle) Instance->coinParticle->Play();
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->celebrate);
    IStore::Give("vc", kCoinReward);
    if (UIFBLike) UIFBLike->SetActive(false);
    IncentiveService::SetFlagToFBLiked();
    AnalyticsService::ReprotToUA(AnalyticsService::UA_FB_BUTTON_CLICKED);
    vx::Application::OpenUrl(CONSTANT::FB_PAGE);
}

void UIGameOver::Back() {
    if (Navigation::Instance) Navigation::Instance->LoadScene(0, true);
}
