#include "screens/UIHome.h"

#include <utility>

#include "foundation/Actions.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PV.h"
#include "screens/Buttons.h"
#include "screens/Navigation.h"
#include "screens/SoundManager.h"
#include "services/AnalyticsService.h"
#include "services/CrossPromotion.h"

namespace {

constexpr glm::vec3 kLogoHidden{0, 550, 0};
constexpr float kHideTime = 0.2f;
constexpr float kSwapStepTime = 0.3f;

void Show(const vx::Handle<vx::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

// A move of the local x alone; y and z stay where they are when the move starts.
vx::Sequence MoveX(vx::Handle<vx::SceneObject> o, float x) {
    if (!o) return Actions::Move(o, glm::vec3(0), kSwapStepTime);
    glm::vec3 p = o->transform().localPosition();
    p.x = x;
    return Actions::Move(o, p, kSwapStepTime);
}

}  // namespace

bool UIHome::IsLogoShown() {
    const UIHome* home = Instance.get();
    return home && home->logoParent && home->logoParent->activeInHierarchy();
}

void UIHome::OnWake() {
    Instance = this;
    SoundManager::soundIcon = UISound;
    // A home menu made after the scene's start shows the sound setting already in force.
    if (SoundManager::Instance) SoundManager::Instance->ShowIcon(SoundManager::isSound);
}

void UIHome::OnEnable() {
    Instance = this;
    CrossPromotion::ShowThumbnail();
    AnalyticsService::Report(AnalyticsService::MENU_SCENE);
}

void UIHome::OnDisable() {
    Unregister();
}

void UIHome::OnDestroy() {
    Unregister();
}

void UIHome::Unregister() {
    CrossPromotion::CloseThumbnail();
    if (Instance.get() == this) Instance = nullptr;
}

vx::Sequence UIHome::HidingHomeMenu(std::function<void(bool)> isDone) {
    // Hosted by the screen manager: this panel may go while the sequence still runs.
    const vx::Handle<UIHome> self(this);
    if (isDone) isDone(true);
    if (!Instance || !self) {
        co_await vx::NextFrame{};
        co_return;
    }
    CrossPromotion::CloseThumbnail();
    Start(Actions::Move(logoParent, kLogoHidden, kHideTime));
    co_await Start(Actions::Move(homeBottomButtons, PV::v_0_m400_0, kHideTime));
    if (!self) co_return;
    Show(logoParent, false);
    co_await PV::wait_1s;
    if (!self) co_return;
    Show(homeBottomButtons, false);
    co_await vx::NextFrame{};
}

void UIHome::ToggleSettingsButton() {
    if (isTogglingSettingsButton) return;
    isTogglingSettingsButton = true;
    Start(TogglingSettingsButton());
}

vx::Sequence UIHome::TogglingSettingsButton() {
    // The outgoing group backs off against its exit, then leaves while the incoming one
    // overshoots its place and settles; a new swap may start with the settle.
    if (buttons && buttons->activeSelf()) {
        Show(settingsMoreButton, true);
        co_await Start(MoveX(buttons, -20));
        Start(MoveX(buttons, 600));
        co_await Start(MoveX(settingsMoreButton, 20));
        Start(MoveX(settingsMoreButton, 0));
        Show(buttons, false);
    } else {
        Show(buttons, true);
        co_await Start(MoveX(settingsMoreButton, 20));
        Start(MoveX(settingsMoreButton, -600));
        co_await Start(MoveX(buttons, -20));
        Start(MoveX(buttons, 0));
        Show(settingsMoreButton, false);
    }
    isTogglingSettingsButton = false;
}

void UIHome::Back() {
    if (GlobalData::isInGamePlay) return;
    Navigation::OpenExitConfirmation();
}

void UIHome::Play() {
    if (Buttons::Instance) Buttons::Instance->Play();
}
void UIHome::Settings() {
    if (Buttons::Instance) Buttons::Instance->Settings();
}
void UIHome::Rate() {
    if (Buttons::Instance) Buttons::Instance->Rate();
}
void UIHome::Purchase() {
    if (Buttons::Instance) Buttons::Instance->Purchase();
}
void UIHome::Achievement() {
    if (Buttons::Instance) Buttons::Instance->Achievements();
}
void UIHome::Leaderboard() {
    if (Buttons::Instance) Buttons::Instance->Leaderboard();
}
void UIHome::Sound() {
    if (Buttons::Instance) Buttons::Instance->ToggleSound();
}
