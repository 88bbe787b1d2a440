/*
 * Checks the log file written through the free functions Log, SetLogFile and SetLogFileCap, using
 * real files in a temporary folder. The target and the cap outlive a single test, so each test
 * sets its own file and TearDown resets both. Several tests read the file while it is still the
 * current one, so a line must be readable by the time Log returns. Whole-text comparisons go
 * through Unstamped, since the stamps differ from run to run.
 */
#include "sys/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/sys/SysTestSupport.h"

namespace vx {
namespace {

// The file's text with each line's time stamp taken off; a line without a well-formed stamp
// ("2026-12-24 13:15:02.123 ") is kept whole, so it shows in a failure.
std::string Unstamped(const std::string& text) {
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )");
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        out += std::regex_replace(line, stamp, "") + "\n";
    return out;
}

class LogFile : public ::testing::Test {
  protected:
    // Runs before the members are destroyed, so the log gives up its file while the folder still
    // exists.
    void TearDown() override {
        SetLogFile("");
        SetLogFileCap(0);
    }
    std::string Read(const std::string& path) { return Unstamped(test::ReadText(path)); }
    test::TempFolder folder;
    test::QuietStderr quiet;
};

TEST_F(LogFile, AppendsOneLinePerCall) {
    const std::string path = folder / "vexlor.log";
    test::WriteText(path, "earlier run\n");
    SetLogFile(path);
    Log("store: opened");
    Log("net: request failed");
    EXPECT_EQ(Read(path), "earlier run\nstore: opened\nnet: request failed\n");
}

TEST_F(LogFile, EachLineCarriesTheTimeItWasWritten) {
    const std::string path = folder / "vexlor.log";
    SetLogFile(path);
    const std::time_t before = std::time(nullptr);
    Log("a: now");
    const std::string line = test::ReadText(path);
    ASSERT_GE(line.size(), 24u);
    std::tm t{};
    // strptime stops after the seconds and leaves the rest. The stamp takes 24 characters: 19 up
    // to the seconds, a dot, three digits and a space, so the message starts at index 24.
    ASSERT_NE(strptime(line.c_str(), "%Y-%m-%d %H:%M:%S", &t), nullptr) << line;
    // -1 lets mktime work out daylight saving for that date; the zero left by t{} would claim
    // standard time and could put the result an hour off.
    t.tm_isdst = -1;
    EXPECT_LE(std::abs(std::difftime(std::mktime(&t), before)), 2.0) << line;
    EXPECT_EQ(line.substr(19, 1), ".") << "milliseconds follow";
    EXPECT_EQ(line.substr(24), "a: now\n");
}

TEST_F(LogFile, AFullFileIsMovedAsideOnceAndANewOneBegun) {
    const std::string path = folder / "vexlor.log";
    SetLogFileCap(1000);
    SetLogFile(path);
    for (int i = 0; i < 30; ++i) Log("a: line " + std::to_string(i) + std::string(40, 'x'));
    const std::string current = Read(path), older = Read(path + ".1");
    EXPECT_LT(test::ReadText(path).size(), 1000u);
    EXPECT_NE(current.find("a: line 29"), std::string::npos);
    EXPECT_EQ(older.find("a: line 0x"), std::string::npos) << "only one older file is kept";
    EXPECT_NE(older.find("a: line"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));

    SetLogFile("");
    test::WriteText(path, std::string(2000, 'z') + "\n");
    SetLogFile(path);  // a file already over the cap at start is moved aside first
    Log("a: fresh");
    EXPECT_EQ(Read(path), "a: fresh\n");
    EXPECT_EQ(test::ReadText(path + ".1").size(), 2001u);
}

TEST_F(LogFile, LineBreaksInsideALineBecomeSpaces) {
    const std::string path = folder / "vexlor.log";
    SetLogFile(path);
    test::LogCapture capture;
    // Each break character becomes a space of its own, so the final "\r\n" leaves two.
    Log("net: bad answer\nfake: injected line\r\n");
    EXPECT_EQ(Read(path), "net: bad answer fake: injected line  \n");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"net: bad answer fake: injected line  "});
}

TEST_F(LogFile, EmptyPathStopsTheFileAndSwitchingMovesIt) {
    const std::string first = folder / "first.log", second = folder / "second.log";
    SetLogFile(first);
    Log("a: one");
    SetLogFile(second);
    Log("a: two");
    SetLogFile("");
    Log("a: three");
    EXPECT_EQ(Read(first), "a: one\n");
    EXPECT_EQ(Read(second), "a: two\n");
}

TEST_F(LogFile, UnopenableFileKeepsLogging) {
    SetLogFile(folder / "missing-folder/vexlor.log");
    test::LogCapture capture;
    Log("a: still here");
    EXPECT_TRUE(capture.Contains("a: still here"));
}

TEST_F(LogFile, LinesFromManyThreadsStayWhole) {
    const std::string path = folder / "vexlor.log";
    SetLogFile(path);
    constexpr int kThreads = 8, kLines = 400;
    std::set<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
            expected.insert("thread" + std::to_string(t) + ": line " + std::to_string(i) + " " +
                            std::string(100, static_cast<char>('a' + t)));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Log("thread" + std::to_string(t) + ": line " + std::to_string(i) + " " +
                    std::string(100, static_cast<char>('a' + t)));
        });
    for (std::thread& th : threads) th.join();

    std::istringstream in(Read(path));
    // A multiset keeps repeats, so the count of 8 * 400 = 3200 shows a line written twice, while
    // the set comparison shows one lost or mixed with another.
    std::multiset<std::string> got;
    for (std::string line; std::getline(in, line);) got.insert(line);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);
}

}  // namespace
}  // namespace vx
