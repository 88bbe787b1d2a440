/*
 * Runs the real game binary without a window and judges it by its exit code and the result lines
 * it prints. Vexlor gives a run an empty data folder and deletes it afterwards, so runs cannot
 * influence one another; the coin test calls RunGame directly because its three starts must share
 * a folder. ScoreOf and FieldOf pick numbers out of a line such as "run=1 score=5 rubies=2". Fixed
 * seeds make the outcomes repeatable.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace {

using Result = vx::test::GameRun;

// Runs the game binary with `args` in a data folder of its own; stdout is kept, stderr dropped.
Result Vexlor(const std::string& args) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("vexlor-headless-" + std::to_string(::getpid()));
    // Clears what an interrupted earlier process with the same id may have left.
    std::filesystem::remove_all(dir);
    Result r = vx::test::RunGame("--data-dir " + dir.string() + " " + args);
    std::filesystem::remove_all(dir);
    return r;
}

// Reads the first score in the text, or gives -1 when there is none. In "run=1 score=20 rubies=3"
// the match is at 6, the number starts at 12, and stoi stops at the space.
int ScoreOf(const std::string& line) {
    const auto at = line.find("score=");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 6));
}

TEST(HeadlessRun, TwentyMinutesOfAutopilotReachAThousandWithoutFalling) {
    // At 60 frames a second, 72000 frames are 1200 seconds, the twenty minutes of the name.
    const Result r = Vexlor("--headless --autoplay --seed 7 --frames 72000");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("run=1 score=", 0), 0u) << r.out;
    EXPECT_GE(ScoreOf(r.out), 1000) << r.out;
    EXPECT_NE(r.out.find(" end=frames\n"), std::string::npos) << r.out;
}

TEST(HeadlessRun, TheSameSeedPlaysTheSameRunAndAnotherSeedAnother) {
    const Result a = Vexlor("--headless --autoplay --seed 11 --frames 6000");
    const Result b = Vexlor("--headless --autoplay --seed 11 --frames 6000");
    const Result c = Vexlor("--headless --autoplay --seed 12 --frames 6000");
    EXPECT_EQ(a.out, b.out);
    // Also rules out a game that prints nothing, which would satisfy the comparison above.
    EXPECT_NE(a.out, c.out);
}

TEST(HeadlessRun, TheAutopilotToldToMissFallsAtThatScore) {
    const Result r =
        Vexlor("--headless --autoplay --autoplay-miss-after 20 --seed 7 --frames 72000");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(ScoreOf(r.out), 20) << r.out;
    EXPECT_NE(r.out.find(" end=fall\n"), std::string::npos) << r.out;
}

TEST(HeadlessRun, RunsFollowOneAnotherThroughTheReplayButtonALinePerRun) {
    const Result r =
        Vexlor("--headless --autoplay --autoplay-miss-after 5 --runs 3 --seed 7 --frames 72000");
    EXPECT_EQ(r.code, 0);
    std::istringstream lines(r.out);
    std::string line;
    int k = 0;
    while (std::getline(lines, line)) {
        ++k;
        SCOPED_TRACE(line);
        // The field name after the 5 keeps a score such as 50 from matching, and k makes the runs
        // count up from 1 without a gap.
        EXPECT_EQ(line.rfind("run=" + std::to_string(k) + " score=5 rubies=", 0), 0u);
        EXPECT_NE(line.find(" end=fall"), std::string::npos);
    }
    EXPECT_EQ(k, 3) << "and then the program ends by itself";
    EXPECT_EQ(Vexlor("--headless --autoplay --autoplay-miss-after 5 --runs 3 --seed 7").out, r.out)
        << "the same seed plays the same runs";
}

TEST(HeadlessRun, ToldToMissLaterEachRunTheAutopilotFallsThatMuchLater) {
    const Result r = Vexlor(
        "--headless --autoplay --autoplay-miss-after 5 --autoplay-miss-step 3 --runs 3 --seed 7");
    EXPECT_EQ(r.code, 0);
    std::istringstream lines(r.out);
    std::string line;
    std::vector<int> scores;
    while (std::getline(lines, line)) scores.push_back(ScoreOf(line));
    // The miss score grows by the step with each run: 5, 5 + 3, 5 + 3 + 3.
    EXPECT_EQ(scores, (std::vector<int>{5, 8, 11})) << r.out;
}

TEST(HeadlessRun, FramesRunningOutEndTheCurrentRun) {
    const Result r = Vexlor("--headless --autoplay --runs 3 --seed 7 --frames 600");
    EXPECT_EQ(r.out.rfind("run=1 score=", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" end=frames\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("run=2"), std::string::npos) << r.out;
}

// The leading space keeps a field from matching the tail of a longer name; the 2 skips that space
// and the equals sign. A missing field gives -1.
int FieldOf(const std::string& line, const std::string& field) {
    const auto at = line.find(" " + field + "=");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + field.size() + 2));
}

TEST(HeadlessRun, CoinsPickedUpAreKeptForTheNextStart) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vexlor-coins-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string folder = "--data-dir " + dir.string() + " ";
    const Result first = vx::test::RunGame(folder + "--headless --autoplay --seed 7 --frames 1500");
    const int rubies = FieldOf(first.out, "rubies");
    // Without this, a missing field would be -1 on both sides of the comparisons below and they
    // would pass.
    ASSERT_GT(rubies, 0) << first.out;
    EXPECT_EQ(FieldOf(first.out, "coins"), rubies) << "a new wallet holds what the run picked up";
    // A second start on the same folder: a second of the home menu, no run begun, the same coins.
    const Result second = vx::test::RunGame(folder + "--headless --autoplay --seed 7 --frames 60");
    EXPECT_EQ(FieldOf(second.out, "coins"), rubies) << second.out;
    const Result third = vx::test::RunGame(folder + "--headless --autoplay --seed 7 --frames 1500");
    // The wallet adds up: 4 rubies in the first run and 3 in the third would make 7 coins.
    EXPECT_EQ(FieldOf(third.out, "coins"), rubies + FieldOf(third.out, "rubies")) << third.out;
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, ABadCommandLineExitsWithTwo) {
    // In turn: a missing value, a value that is no number, an unknown option and a negative seed.
    for (const char* args : {"--frames", "--frames x", "--bogus", "--seed -1"})
        EXPECT_EQ(Vexlor(args).code, 2) << args;
    EXPECT_EQ(Vexlor("--version").code, 0);
}

}  // namespace
