/*
 * Maps clicks to calls on the game's shared instances and services. A handler that needs an
 * instance looks it up at the moment of the click and skips its action when there is none, so the
 * buttons also work on a screen where that part is absent. The panel buttons hand a prefab to
 * UI::ActivePanel, which replaces whatever panel was open.
 */
#include "screens/Buttons.h"

#include "gameplay/CONSTANT.h"
#include "gameplay/GameManager.h"
#include "screens/Navigation.h"
#include "screens/SoundManager.h"
#include "screens/UI.h"
#include "screens/UIHome.h"
#include "services/AnalyticsService.h"
#include "services/SocialService.h"
#include "sys/Application.h"

void Buttons::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void Buttons::PlayClickSound() {
    // The source is a member of the instance, so the instance has to be tested before the argument
    // is read.
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance->button);
}

void Buttons::Play() {
    PlayClickSound();
    if (GameManager::Instance) GameManager::Instance->DoPlay();
}

void Buttons::Replay() {
    PlayClickSound();
    if (GameManager::Instance) GameManager::Instance->DoReplay();
}

void Buttons::Home() {
    PlayClickSound();
    // Scene 0 behind the fade; Navigation ignores the click while a load is already running.
    if (Navigation::Instance) Navigation::Instance->LoadScene(0, true);
}

void Buttons::Leaderboard() {
    PlayClickSound();
    SocialService::ShowLeaderBoard();
}

void Buttons::Achievements() {
    PlayClickSound();
    SocialService::ShowAchievement();
}

void Buttons::Share() {
    AnalyticsService::ReprotToUA(AnalyticsService::UA_SHARE_BUTTON_CLICKED);
    PlayClickSound();
    if (SocialService::Instance) SocialService::Instance->Share(true);
}

void Buttons::Rate() {
    AnalyticsService::ReprotToUA(AnalyticsService::UA_RATE_CLICKED);
    PlayClickSound();
    vx::Application::OpenUrl(CONSTANT::RATE_URL);
}

void Buttons::OpenFreeGiftPanel() {
    PlayClickSound();
    if (UI::Instance) UI::Instance->ActivePanel(UI::Instance->freeGiftPrefab);
}

void Buttons::OpenCharacterGiftPanel() {
    PlayClickSound();
    if (UI::Instance) UI::Instance->ActivePanel(UI::Instance->characterGiftPrefab);
}

void Buttons::Purchase() {
    PlayClickSound();
    if (UI::Instance) UI::Instance->ActivePanel(UI::Instance->purchasePagePrefab);
}

void Buttons::Settings() {
    if (!UIHome::Instance) return;
    UIHome::Instance->ToggleSettingsButton();
    PlayClickSound();
}

void Buttons::ToggleSound() {
    // The click is passed as a callback because PlaySound tests isSound: it runs after the flip,
    // so switching off stays silent.
    if (SoundManager::Instance) SoundManager::Instance->ToggleSound([](bool) { PlayClickSound(); });
}
