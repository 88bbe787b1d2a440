#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/GameServices.h"

namespace vx {

// Game services for tests, on the same contract: sign-in answers as scripted (later, on the main
// loop, or never), reports are kept in order, screens are counted.
class GameServicesDouble final : public GameServices {
  public:
    enum class SignIn {
        Succeed,
        Fail,
        Never,   // the answer never comes
        Manual,  // the answer comes when the test calls AnswerSignIn
    };

    struct ScoreReport {
        int64_t score;
        std::string leaderboardId;
        bool operator==(const ScoreReport&) const = default;
    };

    explicit GameServicesDouble(SignIn signIn = SignIn::Succeed) : signIn(signIn) {}

    SignIn signIn;

    // With SignIn::Manual: answers every sign-in asked so far (later, on the main loop).
    void AnswerSignIn(bool signedIn);

    void Activate() override { ++activations; }
    bool active() const override { return activations > 0; }
    bool authenticated() const override { return signedIn_; }
    void Authenticate(Answer done) override;
    void ReportScore(int64_t score, std::string_view leaderboardId, Answer done) override;
    void ReportProgress(std::string_view achievementId, double percent, Answer done) override;
    void ShowLeaderboardUI() override { ++leaderboardShown; }
    void ShowAchievementsUI() override { ++achievementsShown; }
    void SignOut() override {
        ++signOuts;
        signedIn_ = false;
    }

    int activations = 0;
    int authenticateCalls = 0;
    int leaderboardShown = 0;
    int achievementsShown = 0;
    int signOuts = 0;
    // Of signed-in players only; the rest are dropped as the contract says.
    std::vector<ScoreReport> scores;
    int progressReports = 0;
    std::set<std::string, std::less<>> unlocked;
    // The ids in the order they were first unlocked.
    std::vector<std::string> unlockOrder;

  private:
    void Reply(const Answer& done, bool value);

    bool signedIn_ = false;
    std::vector<Answer> waiting_;
};

}  // namespace vx
