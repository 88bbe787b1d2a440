/*
 * Records what is reported and sends its answers through the engine's queue, so no callback runs
 * inside the call that passed it. Both kinds of report depend on signedIn_: while it is false they
 * are not recorded, yet are still answered.
 */
#include "sdk/GameServicesDouble.h"

#include <utility>

#include "core/Engine.h"

namespace vx {

void GameServicesDouble::Reply(const Answer& done, bool value) {
    // Without an engine there is no loop to run the answer on, so it is dropped.
    if (!done || !Engine::HasCurrent()) return;
    Engine::Current().Post([done, value] { done(value); });
}

void GameServicesDouble::Authenticate(Answer done) {
    ++authenticateCalls;
    switch (signIn) {
        case SignIn::Succeed:
            signedIn_ = true;
            Reply(done, true);
            break;
        case SignIn::Fail:
            signedIn_ = false;
            Reply(done, false);
            break;
        case SignIn::Never:
            break;
        case SignIn::Manual:
            waiting_.push_back(std::move(done));
            break;
    }
}

void GameServicesDouble::AnswerSignIn(bool signedIn) {
    signedIn_ = signedIn;
    // The list is emptied before the answers go out, so a sign-in is answered once and a second
    // call finds nothing left.
    for (auto& done : std::exchange(waiting_, {})) Reply(done, signedIn);
}

void GameServicesDouble::ReportScore(int64_t score, std::string_view leaderboardId, Answer done) {
    if (signedIn_) scores.push_back({score, std::string(leaderboardId)});
    Reply(done, signedIn_);
}

void GameServicesDouble::ReportProgress(std::string_view achievementId, double percent,
                                        Answer done) {
    if (signedIn_) {
        ++progressReports;
        if (percent >= 100.0 && !unlocked.contains(achievementId)) {
            unlocked.emplace(achievementId);
            unlockOrder.emplace_back(achievementId);
        }
    }
    Reply(done, signedIn_);
}

}  // namespace vx
