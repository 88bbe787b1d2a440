/*
 * Keeps a local player's sign-in, scores and achievements in the settings store and answers
 * requests the way an online service would. Activate comes first: it reads the stored unlocks into
 * memory, and Authenticate refuses to sign in before it. Reports and the two screens in turn need
 * the signed-in flag that Authenticate sets and SignOut clears. Scores are read back from the
 * store on every use, while unlocks are checked in memory and written to both places. Answers go
 * through one helper that posts them to the engine, so a caller's callback does not run inside its
 * own call.
 */
#include "sdk/DesktopGameServices.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "core/EngineContext.h"
#include "storage/SettingsStore.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"

namespace vx {

namespace {

constexpr const char* kPlayerKey = "gs.player";
constexpr const char* kDefaultPlayer = "PLAYER";

std::string BoardKey(std::string_view leaderboardId) {
    return "gs.board." + std::string(leaderboardId);
}
std::string AchievementKey(std::string_view achievementId) {
    return "gs.achievement." + std::string(achievementId);
}

// Answers come later, on the main loop, as the SDK's do.
void Later(const GameServices::Answer& done, bool value) {
    // With no current engine there is no loop to post to, so the answer is dropped rather than
    // called at once.
    if (!done || !Engine::HasCurrent()) return;
    Engine::Current().Post([done, value] { done(value); });
}

}  // namespace

DesktopGameServices::Console DesktopGameServices::Console::FromBuildSettings() {
    Console c;
    c.leaderboards.push_back(BuildSettings::Get("leaderboard_id"));
    // The settings are numbered from 1, and an empty id still takes its place, so later
    // achievements keep their position in the list. The code that reads the list has to skip empty
    // ids itself.
    for (int i = 1; i <= 7; ++i)
        c.achievements.push_back(BuildSettings::Get("achievement_" + std::to_string(i) + "_id"));
    return c;
}

DesktopGameServices::DesktopGameServices(SettingsStore& settings, Console console)
    : settings_(settings), console_(std::move(console)) {}

// A second call returns at once, so the stored unlocks are read only one time. Sign-in requires
// this step, which means the unlocked set is filled before any progress report can get past its
// signed-in check.
void DesktopGameServices::Activate() {
    if (active_) return;
    active_ = true;
    for (const std::string& id : console_.achievements)
        if (!id.empty() && settings_.GetInt(AchievementKey(id)) == 1) unlocked_.insert(id);
}

void DesktopGameServices::Authenticate(Answer done) {
    if (!active_) {
        Log("gs: sign-in before the game services were made active");
        Later(done, false);
        return;
    }
    const std::string how = BuildSettings::Get(kSignInSetting);
    // The callback is dropped without a call and the signed-in state stays as it was, so a caller
    // has to cope with silence.
    if (how == "never") {
        Log("gs: sign-in asked; no answer will come");
        return;
    }
    if (how == "fail") {
        Log("gs: sign-in failed");
        signedIn_ = false;
        Later(done, false);
        return;
    }
    // The name is written only when the key is absent, so a stored name survives later sign-ins.
    if (!settings_.HasKey(kPlayerKey)) settings_.SetString(kPlayerKey, kDefaultPlayer);
    signedIn_ = true;
    Log("gs: signed in");
    Later(done, true);
}

// An empty id is refused even if the list holds one, as it does when a build setting is empty.
bool DesktopGameServices::Defines(const std::vector<std::string>& ids, std::string_view id) const {
    return !id.empty() && std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Gives the stored scores from highest to lowest, and an empty list when nothing is stored or the
// text is not a JSON array. ReportScore relies on the order to find the lowest score at the back.
std::vector<int64_t> DesktopGameServices::Scores(std::string_view leaderboardId) const {
    std::vector<int64_t> scores;
    const std::string text = settings_.GetString(BoardKey(leaderboardId));
    if (text.empty()) return scores;
    // The false turns exceptions off: broken text yields a discarded value, which fails the array
    // check below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_array()) {
        Log("gs: a leaderboard's stored scores are unreadable; it starts empty");
        return scores;
    }
    for (const auto& v : j)
        if (v.is_number_integer()) scores.push_back(v.get<int64_t>());
    std::sort(scores.begin(), scores.end(), std::greater<>());
    return scores;
}

void DesktopGameServices::ReportScore(int64_t score, std::string_view leaderboardId, Answer done) {
    if (!signedIn_) {
        Later(done, false);
        return;
    }
    if (!Defines(console_.leaderboards, leaderboardId)) {
        Log("gs: score for an unknown leaderboard dropped");
        Later(done, false);
        return;
    }
    std::vector<int64_t> scores = Scores(leaderboardId);
    const bool onBoard = std::find(scores.begin(), scores.end(), score) != scores.end();
    // The size test comes first, so back() is never called on an empty board. With ten scores and
    // a lowest of 40, a 40 or less is turned away, while 41 goes on and pushes the 40 off.
    const bool belowBoard = scores.size() >= kBoardSize && score <= scores.back();
    // A best of 0 (no run yet, posted as the player signs in) is no score on the board.
    if (score > 0 && !onBoard && !belowBoard) {
        scores.push_back(score);
        std::sort(scores.begin(), scores.end(), std::greater<>());
        if (scores.size() > kBoardSize) scores.resize(kBoardSize);
        settings_.SetString(BoardKey(leaderboardId), nlohmann::json(scores).dump());
        Log("gs: score " + std::to_string(score) + " posted");
    }
    // A score that did not change the board still counts as a successful report; false is kept for
    // a signed-out player or an unknown board.
    Later(done, true);
}

void DesktopGameServices::ReportProgress(std::string_view achievementId, double percent,
                                         Answer done) {
    if (!signedIn_) {
        Later(done, false);
        return;
    }
    // Already unlocked: the per-frame report of a score held on its threshold ends here.
    if (IsUnlocked(achievementId)) {
        Later(done, true);
        return;
    }
    if (!Defines(console_.achievements, achievementId)) {
        Log("gs: progress for an unknown achievement dropped");
        Later(done, false);
        return;
    }
    // Progress below 100 is accepted but not stored, so 60 followed by 50 leaves no trace and only
    // a report of 100 or more has an effect.
    if (percent >= 100.0) {
        // The store and the set change together: the set answers for this run, and the stored 1 is
        // what Activate looks for in the next.
        settings_.SetInt(AchievementKey(achievementId), 1);
        unlocked_.emplace(achievementId);
        // Named by its place in the console's list (its screen's row), as its id is a build
        // setting and those stay out of the log.
        const auto at =
            std::find(console_.achievements.begin(), console_.achievements.end(), achievementId);
        Log("gs: achievement " + std::to_string(at - console_.achievements.begin() + 1) + " of " +
            std::to_string(console_.achievements.size()) + " unlocked");
    }
    Later(done, true);
}

std::string DesktopGameServices::playerName() const {
    const std::string name = settings_.GetString(kPlayerKey);
    return name.empty() ? kDefaultPlayer : name;
}

std::vector<LeaderboardRow> DesktopGameServices::Board(std::string_view leaderboardId) const {
    std::vector<LeaderboardRow> rows;
    const std::string player = playerName();
    // Scores arrive highest first, so the rank is the number of rows so far plus one, and only the
    // first row is flagged as the best. Scores 90 and 70 give ranks 1 and 2, with the flag on 90.
    for (int64_t s : Scores(leaderboardId))
        rows.push_back({static_cast<int>(rows.size()) + 1, player, s, rows.empty()});
    return rows;
}

std::vector<AchievementRow> DesktopGameServices::Achievements() const {
    std::vector<AchievementRow> rows;
    for (const std::string& id : console_.achievements)
        if (!id.empty()) rows.push_back({id, IsUnlocked(id)});
    return rows;
}

void DesktopGameServices::ShowLeaderboardUI() {
    if (!signedIn_) {
        Log("gs: the leaderboard needs a signed-in player");
        return;
    }
    // Only the first leaderboard of the console has a screen.
    const std::string id = console_.leaderboards.empty() ? "" : console_.leaderboards.front();
    Context().Get<GameServicesScreens>().ShowLeaderboard(playerName(), Board(id));
}

void DesktopGameServices::ShowAchievementsUI() {
    if (!signedIn_) {
        Log("gs: the achievements need a signed-in player");
        return;
    }
    Context().Get<GameServicesScreens>().ShowAchievements(Achievements());
}

// Stored scores, unlocks and the player's name stay, and the services remain active, so
// Authenticate alone is enough to come back.
void DesktopGameServices::SignOut() {
    if (signedIn_) Log("gs: signed out");
    signedIn_ = false;
}

}  // namespace vx
