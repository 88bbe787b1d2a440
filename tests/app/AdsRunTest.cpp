/*
 * Plays the real game with ads filling or not and counts the "SHOW AD" lines in its log file and
 * on stderr. PlaySixRuns launches the game twice with the same seed and settings: the first launch
 * supplies the log and stderr, the second supplies stdout, where the finished runs are counted.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameProcess.h"

namespace {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // Moving on by one character counts overlapping matches too: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Six runs played to a fall at 10, one after another through Replay, in a data folder of its
// own: what the log file and stderr say, and how many runs were played.
struct SixRuns {
    std::string log, err;
    int runs = 0;
};

SixRuns PlaySixRuns(const std::string& fill) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("vexlor-ads-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string args = "--data-dir " + dir.string() + " --setting ads_fill=" + fill +
                             " --headless --autoplay --autoplay-miss-after 10 --runs 6 --seed 7";
    SixRuns r;
    // The order of the redirections matters: stderr is joined to the captured output first, and
    // only then is stdout thrown away.
    r.err = vx::test::RunGame(args, "", "2>&1 >/dev/null").out;
    std::ifstream in(dir / "vexlor.log");
    std::stringstream text;
    text << in.rdbuf();
    r.log = text.str();
    // The second launch uses a folder of its own, so nothing the first one saved carries over. The
    // substr drops the first --data-dir and keeps everything from --setting on.
    r.runs = Count(vx::test::RunGame("--data-dir " + dir.string() + "-again " +
                                         args.substr(args.find(" --setting")),
                                     "", "2>/dev/null")
                       .out,
                   " end=fall");
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(dir.string() + "-again");
    return r;
}

TEST(AdsRun, SixRunsWithAdsFillingShowTwoInterstitials) {
    const SixRuns r = PlaySixRuns("true");
    EXPECT_EQ(Count(r.log, "SHOW AD"), 2) << r.log;
    EXPECT_EQ(Count(r.err, "SHOW AD"), 2) << r.err;
    EXPECT_EQ(r.runs, 6) << "each interstitial is closed and the next run played";
}

TEST(AdsRun, WithoutFillNoneIsShownAndTheRunsGoOn) {
    const SixRuns r = PlaySixRuns("false");
    EXPECT_EQ(Count(r.log, "SHOW AD"), 0) << r.log;
    EXPECT_EQ(r.runs, 6);
}

}  // namespace
