/*
 * Drives a run through the GlobalData flags and tells the player, platforms, score and screens
 * when to act. DoReset clears the flags on the first frame, then either shows the home panel or
 * goes straight to DoPlay. Play counts as begun only when the home menu's hide callback sets
 * isInGamePlay. DoReplay leaves isToStartGame and startClickTime in statics, which outlive the
 * reload, so the next scene can start by itself.
 */
#include "gameplay/GameManager.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "foundation/CoinCount.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "screens/Messages.h"
#include "screens/Navigation.h"
#include "screens/PopUp.h"
#include "screens/Tutorial.h"
#include "screens/UI.h"
#include "services/AnalyticsService.h"

void GameManager::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void GameManager::OnFirstFrame() {
    DoReset();
}

void GameManager::DoReset() {
    GlobalData::isToStartTap = false;
    GlobalData::isInGamePlay = false;
    GlobalData::isGameOver = false;
    GlobalData::isToSwitch = false;

    if (ScoreManager::Instance) {
        ScoreManager::Instance->ResetScore();
        if (ScoreManager::Instance->UIGamePlayRuby)
            CoinCount::Show(*ScoreManager::Instance->UIGamePlayRuby, ScoreManager::currentRuby);
    }

    vx::SceneObject* panel = UI::Instance ? UI::Instance->currentActivePanel.get() : nullptr;
    if (!isToStartGame) {
        if (panel) panel->SetActive(true);
        return;
    }
    if (panel) panel->SetActive(false);
    // Cleared before play starts, so a later load that no replay asked for shows the home panel
    // again.
    isToStartGame = false;
    replayStarting_ = true;  // Replay's click, taken before the reload, started this run
    DoPlay();
    replayStarting_ = false;
}

bool GameManager::IsPartOfTheStart(double pressTime) {
    // For a click at 10.0, a press at 10.2 belongs to the start and one at 10.4 does not. With
    // -infinity the difference is infinite, so no press belongs.
    return pressTime - startClickTime < kStartPressEcho;
}

void GameManager::TakeStartClick() {
    // A button clicks on the release of its press: a click now came in this frame's input.
    vx::Engine& engine = object().engine();
    const vx::InputState& in = engine.input();
    startClickTime = in.pointerReleased() || in.pointerPressed()
                         ? engine.time().unscaledTime
                         : -std::numeric_limits<double>::infinity();
}

void GameManager::DoPlay() {
    // On a replay, startClickTime already holds the click from the old scene, and taking it again
    // here could overwrite it.
    if (!replayStarting_) TakeStartClick();
    AnalyticsService::Report(AnalyticsService::GAME_PLAY_SCENE);
    if (Player::Instance) Player::Instance->SetPlayer();
    if (PlatformManager::Instance) PlatformManager::Instance->SetPlatforms();
    if (!UI::Instance) return;
    // The callback may run after this call has returned, so it looks UI::Instance up again.
    UI::Instance->HideHomeMenu([](bool) {
        if (UI::Instance) {
            UI::Instance->ShowGamePlayMenu();
            if (UI::Instance->tutorial) UI::Instance->tutorial->Show();
        }
        GlobalData::isInGamePlay = true;
    });
}

void GameManager::DoGameOver() {
    AnalyticsService::Report(AnalyticsService::GAME_OVER_SCENE);
    if (UI::Instance && UI::Instance->tutorial) Start(UI::Instance->tutorial->Hide());
    // isInGamePlay stays true after the end, so a test for a live run needs both flags, as in
    // DoPause.
    GlobalData::isGameOver = true;
    if (ScoreManager::Instance) {
        ScoreManager::Instance->SetBestScore([](bool) {
            if (ScoreManager::Instance) ScoreManager::Instance->ShowBestScoreCelebration();
        });
        ScoreManager::Instance->SetLastScore();
    }
}

void GameManager::DoPause() {
    if (!GlobalData::isInGamePlay || GlobalData::isGameOver) return;
    AnalyticsService::Report(AnalyticsService::PAUSE_SCENE);
    GlobalData::isInPause = true;
    if (PopUp::Instance)
        PopUp::Instance->Open(
            "", Messages::resume_game, PopUp::Instance->warningImage, Messages::resume, "", true,
            [](bool) {
                if (GameManager::Instance) GameManager::Instance->DoResume();
            },
            nullptr);
    // Whatever advances by scaled time, such as the background blend in ColorBank, stands still
    // until DoResume sets the scale back to 1.
    vx::Time::SetTimeScale(0);
}

void GameManager::DoResume() {
    AnalyticsService::Report(AnalyticsService::GAME_PLAY_SCENE);
    GlobalData::isInPause = false;
    vx::Time::SetTimeScale(1);
}

void GameManager::DoReplay() {
    TakeStartClick();
    isToStartGame = true;
    if (Navigation::Instance) Navigation::Instance->LoadScene(0, false);
    // The reload happens at the end of this frame; the old scene finishes these steps first.
    if (ScoreManager::Instance) ScoreManager::Instance->HideBestScoreCelebration();
    if (UI::Instance && UI::Instance->tutorial) UI::Instance->tutorial->Show();
}
