#include "services/AdService.h"

#include <utility>

#include "gameplay/ScoreManager.h"
#include "services/CrossPromotion.h"
#include "sys/Log.h"

void AdService::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void AdService::Init() {
    ++initCount;
    CrossPromotion::Init();
}

void AdService::CheckToShowFullScreenAd() {
    ++gameOversCounted;
    CURRENT_COUNT += 1;
    const bool byCount =
        IsInterstitalAvailable() && CURRENT_COUNT >= MAX_COUNT_TO_SHOW_FULLSCREEN_AD;
    if (!byCount && ScoreManager::score < 200) return;
    vx::Log("SHOW AD");
    ++interstitialsTriggered;
    CURRENT_COUNT = 0;
    ShowInterstitialAd();
}

void AdService::ShowVideoAd(std::function<void(bool)> rewarded) {
    if (!IsVideoAvailable()) return;
    isRewarded = std::move(rewarded);
}
