#include "sys/Log.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "platform/sys/SysTestSupport.h"

namespace vx {
namespace {

class LogFile : public ::testing::Test {
  protected:
    void TearDown() override { SetLogFile(""); }
    test::TempFolder folder;
    test::QuietStderr quiet;
};

TEST_F(LogFile, AppendsOneLinePerCall) {
    const std::string path = folder / "vexlor.log";
    test::WriteText(path, "earlier run\n");
    SetLogFile(path);
    Log("store: opened");
    Log("net: request failed");
    EXPECT_EQ(test::ReadText(path), "earlier run\nstore: opened\nnet: request failed\n");
}

TEST_F(LogFile, LineBreaksInsideALineBecomeSpaces) {
    const std::string path = folder / "vexlor.log";
    SetLogFile(path);
    test::LogCapture capture;
    Log("net: bad answer\nfake: injected line\r\n");
    EXPECT_EQ(test::ReadText(path), "net: bad answer fake: injected line  \n");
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
    EXPECT_EQ(test::ReadText(first), "a: one\n");
    EXPECT_EQ(test::ReadText(second), "a: two\n");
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

    std::istringstream in(test::ReadText(path));
    std::multiset<std::string> got;
    for (std::string line; std::getline(in, line);) got.insert(line);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);
}

}  // namespace
}  // namespace vx
