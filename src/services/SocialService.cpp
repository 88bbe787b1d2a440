#include "services/SocialService.h"

void SocialService::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void SocialService::SetScore(int score) {
    if (!isSignedIn) return;
    lastPostedScore = score;
    ++postedCount;
}
