/*
 * Runs the desktop game services over a settings database in a temporary folder, and the scripted
 * double on its own. A call that takes a callback is answered during a later Engine::Step, so the
 * tests ask, check that nothing has come yet, step, and then look at the answer. The fixture
 * shares one database, one engine and one recording screen among the services a test makes, and a
 * second service over the same database stands for a restart. A desktop service has to be made
 * active and then signed in before reports and screens have an effect.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "platform/sys/SysTestSupport.h"
#include "sdk/DesktopGameServices.h"
#include "sdk/GameServicesDouble.h"
#include "sdk/GameServicesScreens.h"
#include "storage/SettingsStore.h"
#include "support/AllocationCounter.h"
#include "sys/BuildSettings.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The one board Made() gives the console. A report to an id outside the console answers false,
// even from a signed-in player.
const char* const kBoard = "CgkIvexlor00leader";
// The order matters: the log names an unlock by its place here, counted from one, and
// Achievements() returns its rows in this order.
const std::vector<std::string> kAchievements = {"CgkIvexlor0achv001", "CgkIvexlor0achv002",
                                                "CgkIvexlor0achv003"};

// Keeps a copy of the rows for each call, so the size of a list is the number of times that screen
// was shown. The player's name is overwritten, so it holds the latest one.
struct RecordingScreens final : GameServicesScreens {
    std::vector<std::vector<LeaderboardRow>> boards;
    std::vector<std::vector<AchievementRow>> achievements;
    std::string player;
    void ShowLeaderboard(std::string_view p, const std::vector<LeaderboardRow>& rows) override {
        player = p;
        boards.push_back(rows);
    }
    void ShowAchievements(const std::vector<AchievementRow>& rows) override {
        achievements.push_back(rows);
    }
};

// An engine to carry the answers, a settings database of the test's own, and the desktop's
// game services over it.
class DesktopGameServicesTest : public ::testing::Test {
  protected:
    // The engine has to exist before the screens can be installed in its context, and the database
    // has to be open before services are made over it.
    void SetUp() override {
        // The test's name and the process id keep tests that run at the same time out of each
        // other's database.
        folder = fs::temp_directory_path() /
                 ("vexlor-gs-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(::getpid()));
        // A folder left by an earlier run under the same name would bring its scores and unlocks
        // into this test.
        fs::remove_all(folder);
        fs::create_directories(folder);
        settings.Open((folder / "settings.db").string());
        engine = std::make_unique<Engine>();
        engine->context().Install<GameServicesScreens>(&screens);
        // The setting is reached through a static call, not through the fixture, so a value set by
        // one test would reach the next. It is cleared here and again in TearDown.
        BuildSettings::Set(DesktopGameServices::kSignInSetting, "");
        services = Made();
    }
    // Goes backwards through SetUp: the services go before the engine and the database they were
    // made with, and the database is closed before its folder is deleted.
    void TearDown() override {
        BuildSettings::Set(DesktopGameServices::kSignInSetting, "");
        services.reset();
        engine.reset();
        settings.Close();
        fs::remove_all(folder);
    }
    // The new service starts neither active nor signed in, but finds what an earlier one stored in
    // the same database.
    std::unique_ptr<DesktopGameServices> Made() {
        return std::make_unique<DesktopGameServices>(
            settings, DesktopGameServices::Console{{kBoard}, kAchievements});
    }
    // The answer to one call, once the main loop has run.
    template <class Call>
    std::optional<bool> Answer(Call call) {
        // Three outcomes are kept apart: true, false and no answer at all. The callback holds a
        // reference to this local, so it must not run after Answer returns.
        std::optional<bool> got;
        call([&](bool v) { got = v; });
        // This asks whether the optional holds a value, so an early answer of false fails here
        // just as an early true does.
        EXPECT_FALSE(got) << "an answer never comes inside the call";
        engine->Step(1.0f / 60);
        return got;
    }
    void SignIn(DesktopGameServices& s) {
        s.Activate();
        // No answer fails here as well as a false one. A failed ASSERT leaves this helper but not
        // the test that called it.
        ASSERT_EQ(Answer([&](auto done) { s.Authenticate(done); }), true);
    }
    std::vector<int64_t> Scores() {
        std::vector<int64_t> out;
        for (const LeaderboardRow& r : services->Board(kBoard)) out.push_back(r.score);
        return out;
    }

    fs::path folder;
    SettingsStore settings;
    RecordingScreens screens;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<DesktopGameServices> services;
};

TEST_F(DesktopGameServicesTest, SignInAnswersLaterAsTheBuildSettingSays) {
    struct Case {
        const char* setting;
        std::optional<bool> answer;
    };
    // An empty setting behaves as "succeed". With "never" the callback is not run, so Answer
    // returns an empty optional.
    for (const Case& c : {Case{"", true}, Case{"succeed", true}, Case{"fail", false},
                          Case{"never", std::nullopt}}) {
        SCOPED_TRACE(c.setting);
        BuildSettings::Set(DesktopGameServices::kSignInSetting, c.setting);
        // A new service for each case, so that a sign-in that succeeded in one does not carry over
        // to the next.
        auto s = Made();
        s->Activate();
        EXPECT_EQ(Answer([&](auto done) { s->Authenticate(done); }), c.answer);
        // A sign-in still waiting for its answer counts as signed out.
        EXPECT_EQ(s->authenticated(), c.answer.value_or(false));
    }
}

// The sign-in setting is empty here, which would succeed on an active service, so the false comes
// from the missing Activate().
TEST_F(DesktopGameServicesTest, NothingSignsInOrShowsBeforeItIsMadeActive) {
    EXPECT_EQ(Answer([&](auto done) { services->Authenticate(done); }), false);
    services->ShowLeaderboardUI();
    services->ShowAchievementsUI();
    EXPECT_TRUE(screens.boards.empty());
    EXPECT_TRUE(screens.achievements.empty());
}

TEST_F(DesktopGameServicesTest, TheBoardKeepsTheTenHighestDistinctScoresAcrossRestarts) {
    // If this 40 were kept, it would head the list checked below.
    EXPECT_EQ(Answer([&](auto done) { services->ReportScore(40, kBoard, done); }), false)
        << "signed out: dropped";
    SignIn(*services);
    // Each report answers true, even the second 30 and the -3, which get no place. The first ten
    // distinct scores fill the board with 0 as the lowest; -3 is below it, and the 8 then pushes
    // the 0 out, which leaves 30, 12, 8 and 7 down to 1.
    for (int64_t s : {12, 30, 7, 30, 0, 1, 2, 3, 4, 5, 6, -3, 8})
        EXPECT_EQ(Answer([&](auto done) { services->ReportScore(s, kBoard, done); }), true);
    EXPECT_EQ(Answer([&](auto done) { services->ReportScore(99, "CgkIotherboard0000", done); }),
              false);
    EXPECT_EQ(Scores(), (std::vector<int64_t>{30, 12, 8, 7, 6, 5, 4, 3, 2, 1}));
    // A null callback is allowed when the caller wants no answer.
    services->ReportScore(0, kBoard, nullptr);
    EXPECT_EQ(Scores().back(), 1) << "below the tenth: no place";

    services = Made();  // the next start of the program
    // Board() reads the stored scores without Activate() or a sign-in.
    const std::vector<LeaderboardRow> rows = services->Board(kBoard);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].score, 30);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].rank, static_cast<int>(i) + 1);
        EXPECT_EQ(rows[i].mine, i == 0) << "only the best is marked";
        EXPECT_EQ(rows[i].player, "PLAYER");
    }
}

TEST_F(DesktopGameServicesTest, AnAchievementUnlocksAtFullProgressOnceAndStays) {
    // Captures from the start, so the check for ids at the end covers the refused reports too.
    test::LogCapture log;
    services->Activate();
    EXPECT_EQ(Answer([&](auto done) { services->ReportProgress(kAchievements[0], 100, done); }),
              false);
    EXPECT_FALSE(services->IsUnlocked(kAchievements[0])) << "signed out: dropped";
    SignIn(*services);
    // Half progress is accepted without unlocking anything, and the log below has no line for it.
    services->ReportProgress(kAchievements[1], 50, nullptr);
    EXPECT_FALSE(services->IsUnlocked(kAchievements[1]));
    EXPECT_EQ(Answer([&](auto done) { services->ReportProgress("CgkIunknown0000000", 100, done); }),
              false);
    EXPECT_EQ(Answer([&](auto done) { services->ReportProgress(kAchievements[0], 100, done); }),
              true);
    EXPECT_TRUE(services->IsUnlocked(kAchievements[0]));
    {
        test::AllocationCounter counter;
        // The callback is null, so the count covers the report alone and not the delivery of an
        // answer.
        for (int i = 0; i < 100; ++i) services->ReportProgress(kAchievements[0], 100, nullptr);
        EXPECT_EQ(counter.count(), 0u) << "a repeated report changes nothing";
    }
    services->ReportProgress(kAchievements[2], 100, nullptr);
    // Each unlock is one line that says which, by its place in the list; never by its id.
    std::vector<std::string> unlocks;
    for (const std::string& line : log.lines())
        if (line.find("unlocked") != std::string::npos) unlocks.push_back(line);
    // Two lines for more than a hundred full reports: repeats of the first achievement log nothing
    // more, and index 2 is written as 3.
    EXPECT_EQ(unlocks, (std::vector<std::string>{"gs: achievement 1 of 3 unlocked",
                                                 "gs: achievement 3 of 3 unlocked"}));
    // Each id used here starts with these letters, the unknown one included, so one search covers
    // them all.
    EXPECT_FALSE(log.Contains("CgkI"));

    // The unlocks are read back by a service that is active but not signed in.
    services = Made();
    services->Activate();
    std::vector<bool> unlocked;
    for (const AchievementRow& r : services->Achievements()) unlocked.push_back(r.unlocked);
    EXPECT_EQ(unlocked, (std::vector<bool>{true, false, true})) << "in the console's order";
}

TEST_F(DesktopGameServicesTest, TheScreensShowTheSignedInPlayersBoardAndAchievements) {
    services->Activate();
    services->ShowLeaderboardUI();
    EXPECT_TRUE(screens.boards.empty()) << "signed out: no screen";
    SignIn(*services);
    services->ReportScore(9, kBoard, nullptr);
    services->ReportScore(14, kBoard, nullptr);
    services->ReportProgress(kAchievements[2], 100, nullptr);
    services->ShowLeaderboardUI();
    services->ShowAchievementsUI();
    // Exactly one board also confirms that the signed-out call left nothing to be shown later.
    ASSERT_EQ(screens.boards.size(), 1u);
    ASSERT_EQ(screens.boards[0].size(), 2u);
    EXPECT_EQ(screens.player, "PLAYER");
    // The 14 was reported after the 9 but comes first, since rows go by score, and it alone is
    // marked as the player's.
    EXPECT_EQ(screens.boards[0][0].score, 14);
    EXPECT_TRUE(screens.boards[0][0].mine);
    EXPECT_FALSE(screens.boards[0][1].mine);
    ASSERT_EQ(screens.achievements.size(), 1u);
    ASSERT_EQ(screens.achievements[0].size(), 3u);
    EXPECT_EQ(screens.achievements[0][2].id, kAchievements[2]);
    EXPECT_TRUE(screens.achievements[0][2].unlocked);
    EXPECT_FALSE(screens.achievements[0][0].unlocked);
    services->SignOut();
    services->ShowAchievementsUI();
    // Still the one from before: after SignOut() the call shows no screen.
    EXPECT_EQ(screens.achievements.size(), 1u);
}

TEST(GameServicesDoubleTest, SignInAnswersAsScriptedAndOnlyLater) {
    // The double is not handed this engine, yet its answers arrive with the engine's steps.
    // Declared outside the loop, the engine outlives each double made in it.
    Engine engine;
    using S = GameServicesDouble::SignIn;
    struct Case {
        S script;
        std::optional<bool> answer;
    };
    for (const Case& c : {Case{S::Succeed, true}, Case{S::Fail, false}, Case{S::Never, {}},
                          Case{S::Manual, true}}) {
        GameServicesDouble gs(c.script);
        std::optional<bool> got;
        gs.Authenticate([&](bool v) { got = v; });
        EXPECT_FALSE(got);
        // A manual sign-in takes two steps: the first passes without an answer, and the second
        // delivers the one given in between by AnswerSignIn.
        if (c.script == S::Manual) {
            engine.Step(1.0f / 60);
            EXPECT_FALSE(got) << "waits for the test";
            gs.AnswerSignIn(true);
        }
        engine.Step(1.0f / 60);
        EXPECT_EQ(got, c.answer);
        EXPECT_EQ(gs.authenticated(), c.answer.value_or(false));
        gs.ReportScore(5, kBoard, nullptr);
        gs.ReportProgress(kAchievements[0], 100, nullptr);
        gs.ReportProgress(kAchievements[0], 100, nullptr);
        // Reports count only once signed in, and two full reports of one achievement make a single
        // unlock.
        EXPECT_EQ(gs.scores.size(), c.answer.value_or(false) ? 1u : 0u);
        EXPECT_EQ(gs.unlockOrder.size(), c.answer.value_or(false) ? 1u : 0u);
    }
}

}  // namespace
}  // namespace vx
