#include "services/SocialService.h"

#include <utility>

#include "gameplay/ScoreManager.h"
#include "screens/Messages.h"
#include "screens/PopUp.h"
#include "storage/SettingsStore.h"
#include "sys/Log.h"

void SocialService::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void SocialService::SetScore(int score) {
    if (!isSignedIn) return;
    lastPostedScore = score;
    ++postedCount;
}

void SocialService::SetLoginStatus(bool loggedIn) {
    vx::SettingsStore::Get().SetInt(CS_IS_LOGGED_IN, loggedIn ? 0 : 1);
}

void SocialService::Login(std::function<void(bool)> success) {
    if (isSignedIn) {
        if (success) success(true);
        return;
    }
    // The game-services layer would authenticate here; without one the answer is "not signed in".
    vx::Log("social: sign-in failed: no game services");
    SetLoginStatus(false);
    if (success) success(false);
}

void SocialService::ShowAfterLogin(int& shownCounter) {
    if (isSignedIn) {
        ++shownCounter;
        return;
    }
    Login([&shownCounter](bool ok) {
        if (ok) {
            ++shownCounter;
            return;
        }
        if (PopUp::Instance)
            PopUp::Instance->Open(
                "", Messages::there_was_a_problem_connecting_to_network,
                PopUp::Instance->warningImage, "", Messages::ok, false, [](bool) {}, [](bool) {});
    });
}

void SocialService::ShowLeaderBoard() {
    ShowAfterLogin(leaderboardShown);
}

void SocialService::ShowAchievement() {
    ShowAfterLogin(achievementsShown);
}

void SocialService::Share(bool requestPermission) {
    ++sharesRequested;
    vx::Log(std::string("social: screenshot share requested") +
            (requestPermission ? " (with the storage permission)" : ""));
}
