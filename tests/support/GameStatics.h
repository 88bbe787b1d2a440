#pragma once

// The game's static data, put back to how a program starts. Registered instances need no reset:
// they are handles, and a fresh engine's objects are new.
#include "economy/IStore.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "screens/SoundManager.h"
#include "screens/SwipeGesture.h"
#include "services/AnalyticsService.h"
#include "services/SocialService.h"
#include "ui/EventSystem.h"

namespace vx::test {

inline void ResetGameStatics() {
    GlobalData::isInGamePlay = GlobalData::isToStartTap = GlobalData::isToSwitch = false;
    GlobalData::isGameOver = GlobalData::isInPause = false;
    GameManager::isToStartGame = false;
    ScoreManager::score = 0;
    ScoreManager::currentRuby = 0;
    SoundManager::isSound = false;
    SoundManager::soundIcon = nullptr;
    SocialService::isSignedIn = false;
    SocialService::lastPostedScore = -1;
    SocialService::postedCount = 0;
    SocialService::leaderboardShown = SocialService::achievementsShown = 0;
    AnalyticsService::reports.clear();
    AnalyticsService::events.clear();
    EventSystem::current = nullptr;
    SwipeGesture::OnSwipe.Clear();
    IStore::ResetBalances();
}

}  // namespace vx::test
