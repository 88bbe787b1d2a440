// The shipped game in a real window under Xvfb (no vsync there), played by its autopilot: the
// frames it presents, what it does while its window is unmapped, and the CPU it spends then.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "support/VirtualDisplay.h"

namespace {

using namespace std::chrono_literals;
using vx::test::GameRun;
using vx::test::RunGame;
namespace fs = std::filesystem;

// CPU seconds (user + system) a process has used, from /proc.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string f;
    std::vector<std::string> v;
    while (fields >> f) v.push_back(f);
    if (v.size() < 13) return -1;
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (std::stod(v[11]) + std::stod(v[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Counts {
    long presented;
    double seconds;
};

class ShippedWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!vx::test::OnPath("Xvfb") || !vx::test::OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        ASSERT_TRUE(x.Start());
        dir = fs::temp_directory_path() / ("vexlor-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("DISPLAY", x.display().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        std::vector<std::string> args = {VEXLOR_BINARY, "--autoplay", "--runs",     "1000",
                                         "--seed",      "7",          "--data-dir", dir.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&pid, VEXLOR_BINARY, &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        window = vx::test::Xdotool("search --sync --name '^Vexlor$'");
        ASSERT_FALSE(window.empty()) << "the game opened no window";
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        x.Stop();
        fs::remove_all(dir);
    }

    std::string Log() const {
        std::ifstream in(dir / "vexlor.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Asks the game for its frame counts and waits for the line.
    std::optional<Counts> AskCounts() {
        const size_t before = CountsIn(Log()).size();
        kill(pid, SIGUSR1);
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(20ms);
            const std::vector<Counts> all = CountsIn(Log());
            if (all.size() > before) return all.back();
        }
        return std::nullopt;
    }
    static std::vector<Counts> CountsIn(const std::string& log) {
        static const std::regex line(
            R"(loop: \d+ frames stepped, (\d+) presented, \d+ at the idle rate, at ([0-9.]+) s)");
        std::vector<Counts> out;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line);
             it != std::sregex_iterator(); ++it)
            out.push_back({std::stol((*it)[1]), std::stod((*it)[2])});
        return out;
    }

    vx::test::VirtualDisplay x;
    fs::path dir;
    pid_t pid = -1;
    std::string window;
};

TEST_F(ShippedWindow, PlayIsPacedToTheTargetAndAnUnmappedWindowDrawsNothingAndPausesAtOnce) {
    std::this_thread::sleep_for(1500ms);  // the autopilot has pressed Play and is running
    const std::optional<Counts> a = AskCounts();
    std::this_thread::sleep_for(3s);
    const std::optional<Counts> b = AskCounts();
    ASSERT_TRUE(a && b) << Log();
    const double rate = (b->presented - a->presented) / (b->seconds - a->seconds);
    // Never faster than the target; how close a software renderer on two cores comes to it is
    // the benchmarks' to say (bench_game_render --window). A loop that waited a frame too many
    // would present half as many.
    EXPECT_GE(rate * 3, 120) << "frames presented in 3 s of play";
    EXPECT_LE(rate * 3, 190) << "frames presented in 3 s of play";

    vx::test::Xdotool("windowunmap --sync " + window);
    std::this_thread::sleep_for(300ms);
    const double cpuHidden = CpuSeconds(pid);
    std::this_thread::sleep_for(2s);
    const double cpuUsed = CpuSeconds(pid) - cpuHidden;
    const std::string hiddenLog = Log();
    EXPECT_NE(hiddenLog.find("game: the app is paused"), std::string::npos)
        << "the pause reached the game while its window was away";
    EXPECT_LT(cpuUsed, 0.1) << "CPU seconds spent in 2 s hidden";
    std::printf("window: %.1f frames presented in 3 s of play; %.3f CPU s in 2 s hidden\n",
                rate * 3, cpuUsed);

    vx::test::Xdotool("windowmap --sync " + window);
    // With no window manager on Xvfb nothing gives the focus back; the game resumes only once
    // it is neither hidden nor unfocused.
    vx::test::Xdotool("windowfocus --sync " + window);
    std::this_thread::sleep_for(500ms);
    const std::string log = Log();
    std::smatch hidden, shown;
    ASSERT_TRUE(std::regex_search(log, hidden, std::regex(R"(loop: hidden after (\d+) frames)")));
    ASSERT_TRUE(
        std::regex_search(log, shown, std::regex(R"(loop: shown again after (\d+) frames)")));
    EXPECT_EQ(hidden[1], shown[1]) << "no frame was presented while hidden";
    EXPECT_NE(log.find("game: the app is back"), std::string::npos);
    const std::optional<Counts> c = AskCounts();
    ASSERT_TRUE(c);
    EXPECT_GT(c->presented, std::stol(shown[1])) << "drawing resumed";
}

TEST(Display, ADisplayThatIsNotThereIsSaidPlainlyAndTheGameEnds) {
    const auto dir = fs::temp_directory_path() / ("vexlor-nodisplay-" + std::to_string(::getpid()));
    const auto t0 = std::chrono::steady_clock::now();
    const GameRun r = RunGame("--data-dir " + dir.string(),
                              "-u SDL_VIDEODRIVER DISPLAY=:59999 timeout 10", "2>&1");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("vexlor: cannot open the display ':59999'"), std::string::npos) << r.out;
    EXPECT_LT(seconds, 5.0) << "it ends instead of running on an invisible window";
    const GameRun shot = RunGame("--data-dir " + dir.string() + " --screenshot " +
                                     (dir / "shot.png").string() + " --frames 2",
                                 "SDL_VIDEODRIVER=offscreen DISPLAY=:59999", "2>&1");
    EXPECT_EQ(shot.code, 0) << shot.out;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    fs::remove_all(dir);
}

TEST(Display, TheAutopilotPlaysItsRunsInAWindowAtTheWindowsFrameTimes) {
    if (!vx::test::OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is needed for the window test";
    vx::test::VirtualDisplay x;
    ASSERT_TRUE(x.Start());
    const auto dir = fs::temp_directory_path() / ("vexlor-winpilot-" + std::to_string(::getpid()));
    const GameRun r = RunGame(
        "--data-dir " + dir.string() + " --autoplay --runs 3 --autoplay-miss-after 30 --seed 7",
        "-u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy DISPLAY=" + x.display());
    fs::remove_all(dir);
    EXPECT_EQ(r.code, 0);
    std::istringstream lines(r.out);
    std::string line;
    int runs = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("run=", 0) != 0) continue;
        ++runs;
        EXPECT_EQ(line.rfind("run=" + std::to_string(runs) + " score=30 ", 0), 0u) << line;
        EXPECT_NE(line.find(" end=fall"), std::string::npos) << line;
    }
    EXPECT_EQ(runs, 3) << r.out;
}

}  // namespace
