/*
 * Drives scene loads and decides what the back key does. A load begins in LoadScene, which raises
 * isLoading, directly or through StartLoadingScene; OnSceneLoaded then starts EndLoadingScene,
 * which lowers it again. Requests made between those two points are dropped.
 */
#include "screens/Navigation.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "foundation/Actions.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "screens/BackHandler.h"
#include "screens/Messages.h"
#include "screens/PopUp.h"
#include "sys/Application.h"
#include "sys/Log.h"

namespace {
// Beyond 0 and 1: the drawn alpha is limited, so the overlay is fully opaque before the load and
// fully clear before it is hidden.
constexpr float kOpaque = 1.2f;
constexpr float kClear = -0.1f;
// Has to stay below loadingTime: with its default of 0.6 the fade is over 0.1 s before the load
// starts or the overlay is hidden.
constexpr float kFadeTime = 0.5f;
}  // namespace

void Navigation::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void Navigation::OnFrame() {
    if (vx::Input::BackPressed()) Back();
}

void Navigation::OnSceneLoaded() {
    Start(EndLoadingScene());
}

void Navigation::OnAppPause(bool paused) {
    vx::Log(paused ? "game: the app is paused" : "game: the app is back");
    if (GlobalData::isInGamePlay && GameManager::Instance) GameManager::Instance->DoPause();
}

void Navigation::ShowOverlay(bool shown) {
    if (canvas) canvas->object().SetActive(shown);
}

void Navigation::LoadScene(int level, bool isToAnimate) {
    if (isLoading) return;
    if (isToAnimate) {
        Start(StartLoadingScene(level));
        return;
    }
    // Cleared only by EndLoadingScene, so a load without the fade also blocks new requests until
    // loadingTime after the scene has loaded.
    isLoading = true;
    vx::Engine::Current().LoadScene(level);
}

void Navigation::EndLoad() {
    Start(EndLoadingScene());
}

vx::Sequence Navigation::StartLoadingScene(int level) {
    isLoading = true;
    // Cleared before the overlay is shown, so that it does not appear with the alpha an earlier
    // fade left.
    if (panel) panel->color.a = 0;
    ShowOverlay(true);
    Start(Actions::FadeTo(panel, kOpaque, kFadeTime));
    co_await vx::WaitSeconds{loadingTime};
    vx::Engine::Current().LoadScene(level);
}

vx::Sequence Navigation::EndLoadingScene() {
    Start(Actions::FadeTo(panel, kClear, kFadeTime));
    co_await vx::WaitSeconds{loadingTime};
    ShowOverlay(false);
    isLoading = false;
}

void Navigation::Back() {
    if (PopUp* popUp = PopUp::Instance.get(); popUp && popUp->isOpen) {
        // Resumes before closing, because the closing zoom would stand still on a stopped clock.
        if (GlobalData::isInPause && GameManager::Instance) GameManager::Instance->DoResume();
        // No callback is passed, so the back key dismisses the exit confirmation without quitting.
        popUp->Close(nullptr);
        return;
    }
    // A registered panel uses up the key even when none of its components is a BackHandler.
    if (vx::SceneObject* p = currentActivePanel.get()) {
        for (const auto& c : p->components())
            if (c->isActiveAndEnabled())
                if (auto* handler = dynamic_cast<BackHandler*>(c.get())) handler->Back();
        return;
    }
    if (GlobalData::isInGamePlay) {
        if (GameManager::Instance) GameManager::Instance->DoPause();
        return;
    }
    OpenExitConfirmation();
}

void Navigation::OpenExitConfirmation() {
    PopUp* popUp = PopUp::Instance.get();
    if (!popUp) return;
    // Opened with animation, so quitting waits until the box has zoomed out.
    popUp->Open(
        "", Messages::are_you_sure_you_want_to_exit, popUp->warningImage, Messages::yes,
        Messages::no, false, [](bool) { vx::Application::Quit(0); }, [](bool) {});
}
