// The shipped game in a real window under Xvfb (no vsync there), played by its autopilot: the
// frames it presents, and what it does while its window is unmapped, read from the loop's own
// counts. How fast a machine draws is the benchmarks' to say; these hold on any machine.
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

// One "loop:" line of the game's log as numbers. The tests take two of them and subtract, so what
// happened before the first one does not count.
struct Counts {
    long stepped;
    long presented;
    long waits;
    double seconds;
};

// Runs the game as a child process on a virtual display of its own. The child's output goes to
// /dev/null, so the tests learn what it does from vexlor.log in its data folder, and act on it
// through signals and xdotool.
class ShippedWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip or a failed assertion here ends SetUp early, but gtest still calls TearDown,
        // which therefore has to cope with a game that was never started.
        if (!vx::test::OnPath("Xvfb") || !vx::test::OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        ASSERT_TRUE(x.Start());
        dir = fs::temp_directory_path() / ("vexlor-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The child is given this process's environ, so both changes must come before the spawn.
        // An inherited SDL_VIDEODRIVER could otherwise choose a driver that opens no X window.
        setenv("DISPLAY", x.display().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        std::vector<std::string> args = {VEXLOR_BINARY, "--autoplay", "--runs",     "1000",
                                         "--seed",      "7",          "--data-dir", dir.string()};
        std::vector<char*> argv;
        // argv holds pointers into the strings of args, so args must stay alive and unchanged
        // until the spawn, and posix_spawn needs the closing null pointer.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&pid, VEXLOR_BINARY, &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        // With --sync the search waits for a window of exactly this title, so the tests begin with
        // the window already there.
        window = vx::test::Xdotool("search --sync --name '^Vexlor$'");
        ASSERT_FALSE(window.empty()) << "the game opened no window";
    }
    void TearDown() override {
        // pid is -1 until a spawn succeeds, and kill(-1, ...) would signal every process this user
        // may signal, so the check must stay.
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            // Waiting for the child to end comes before the display is stopped and the folder
            // removed, so the game loses neither while it is still running.
            waitpid(pid, &status, 0);
        }
        x.Stop();
        fs::remove_all(dir);
    }

    // Reads the whole log afresh on each call, as the game goes on writing to it. A log that does
    // not exist yet gives an empty string.
    std::string Log() const {
        std::ifstream in(dir / "vexlor.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Asks the game for its frame counts and waits for the line.
    std::optional<Counts> AskCounts() {
        // The answer is recognised by one more line in the log than before the signal, not by its
        // numbers, since two answers from a hidden window may be nearly alike. The count must
        // therefore be taken before the signal.
        const size_t before = CountsIn(Log()).size();
        kill(pid, SIGUSR1);
        // Looks every 20 ms up to 100 times, so the game has about 2 s to answer before the caller
        // gets nullopt.
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(20ms);
            const std::vector<Counts> all = CountsIn(Log());
            if (all.size() > before) return all.back();
        }
        return std::nullopt;
    }
    // Picks out the count lines in log order, so the newest is last. The idle-rate and sleep
    // figures must be there for a line to match but are not captured, which makes the groups
    // stepped, presented, waits and seconds.
    static std::vector<Counts> CountsIn(const std::string& log) {
        static const std::regex line(
            R"(loop: (\d+) frames stepped, (\d+) presented, \d+ at the idle rate, \d+ sleeps, )"
            R"((\d+) waits, at ([0-9.]+) s)");
        std::vector<Counts> out;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line);
             it != std::sregex_iterator(); ++it)
            out.push_back({std::stol((*it)[1]), std::stol((*it)[2]), std::stol((*it)[3]),
                           std::stod((*it)[4])});
        return out;
    }

    vx::test::VirtualDisplay x;
    fs::path dir;
    pid_t pid = -1;
    std::string window;
};

TEST_F(ShippedWindow, PlayIsNeverFasterThanTheTargetAndAnUnmappedWindowWaitsDrawingNothing) {
    std::this_thread::sleep_for(1500ms);  // the autopilot has pressed Play and is running
    const std::optional<Counts> a = AskCounts();
    std::this_thread::sleep_for(3s);
    const std::optional<Counts> b = AskCounts();
    ASSERT_TRUE(a && b) << Log();
    // The time comes from the two log lines, not from the sleep above, so a delay in answering
    // lengthens the measured span along with the frames in it.
    const double seconds = b->seconds - a->seconds;
    const long presented = b->presented - a->presented;
    // Never faster than the target, on the game's own clock; how close a software renderer on
    // a loaded machine comes to it is the benchmarks' to say (bench_game_render --window).
    EXPECT_GT(presented, 0) << "play presents frames";
    // Two frames of slack cover the ends of the span: 3.0 s of play allows at most 60 * 3 + 2 =
    // 182 frames.
    EXPECT_LE(presented, 60 * seconds + 2)
        << presented << " frames presented in " << seconds << " s of play";

    vx::test::Xdotool("windowunmap --sync " + window);
    // Gives the unmapping time to reach the loop before the first count, so that frames still
    // under way are not taken for frames drawn while hidden.
    std::this_thread::sleep_for(300ms);
    const std::optional<Counts> hiddenFrom = AskCounts();
    std::this_thread::sleep_for(2s);
    const std::optional<Counts> hiddenTo = AskCounts();
    ASSERT_TRUE(hiddenFrom && hiddenTo) << Log();
    const std::string hiddenLog = Log();
    EXPECT_NE(hiddenLog.find("game: the app is paused"), std::string::npos)
        << "the pause reached the game while its window was away";
    // Hidden, the loop waits for events (one wait per half second, and one per event such as
    // the counts asked for): it neither spins nor steps frames.
    const double hiddenSeconds = hiddenTo->seconds - hiddenFrom->seconds;
    EXPECT_EQ(hiddenTo->presented, hiddenFrom->presented) << "nothing presented while hidden";
    // For 2.0 s hidden the limit is 2 * 2 + 4 = 8 waits: four from the half-second timeout and
    // four to spare for events. A loop that spun would go far past it.
    EXPECT_LE(hiddenTo->waits - hiddenFrom->waits, 2 * hiddenSeconds + 4)
        << "waits in " << hiddenSeconds << " s hidden";
    EXPECT_LE(hiddenTo->stepped - hiddenFrom->stepped, 2) << "frames stepped while hidden";
    std::printf("window: %ld frames presented in %.2f s of play; %ld waits in %.2f s hidden\n",
                presented, seconds, hiddenTo->waits - hiddenFrom->waits, hiddenSeconds);

    vx::test::Xdotool("windowmap --sync " + window);
    // With no window manager on Xvfb nothing gives the focus back; the game resumes only once
    // it is neither hidden nor unfocused.
    vx::test::Xdotool("windowfocus --sync " + window);
    std::this_thread::sleep_for(500ms);
    // The matches below refer to characters inside this string, so it has to be a named variable
    // that outlives them, not a temporary from Log().
    const std::string log = Log();
    std::smatch hidden, shown;
    ASSERT_TRUE(std::regex_search(log, hidden, std::regex(R"(loop: hidden after (\d+) frames)")));
    ASSERT_TRUE(
        std::regex_search(log, shown, std::regex(R"(loop: shown again after (\d+) frames)")));
    // The loop writes its frame total as it hides and as it is shown again, so equal numbers cover
    // the whole hidden time, including the parts outside the two counts above.
    EXPECT_EQ(hidden[1], shown[1]) << "no frame was presented while hidden";
    EXPECT_NE(log.find("game: the app is back"), std::string::npos);
    const std::optional<Counts> c = AskCounts();
    ASSERT_TRUE(c);
    EXPECT_GT(c->presented, std::stol(shown[1])) << "drawing resumed";
}

TEST(Display, ADisplayThatIsNotThereIsSaidPlainlyAndTheGameEnds) {
    const auto dir = fs::temp_directory_path() / ("vexlor-nodisplay-" + std::to_string(::getpid()));
    // Under `timeout`, a game that ran on an invisible window would end with 124, not 1.
    const GameRun r = RunGame("--data-dir " + dir.string(),
                              "-u SDL_VIDEODRIVER DISPLAY=:59999 timeout 60", "2>&1");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("vexlor: cannot open the display ':59999'"), std::string::npos) << r.out;
    // The same unreachable display does not matter to the offscreen driver: the run ends well and
    // leaves its picture.
    const GameRun shot = RunGame("--data-dir " + dir.string() + " --screenshot " +
                                     (dir / "shot.png").string() + " --frames 2",
                                 "SDL_VIDEODRIVER=offscreen DISPLAY=:59999", "2>&1");
    EXPECT_EQ(shot.code, 0) << shot.out;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    fs::remove_all(dir);
}

TEST(Display, WithNoDisplayNamedTheAutopilotPlaysHeadlessAndSaysHowToGetAWindow) {
    const auto dir =
        fs::temp_directory_path() / ("vexlor-nodisplay2-" + std::to_string(::getpid()));
    const GameRun r =
        RunGame("--data-dir " + dir.string() + " --frames 120 --seed 7",
                "-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy", "2>&1");
    // The output is already held in r, so the folder can go before the checks, and an assertion
    // that returns early leaves nothing behind.
    fs::remove_all(dir);
    EXPECT_EQ(r.code, 0) << r.out;
    const size_t said = r.out.find("vexlor: no display is named");
    const size_t run = r.out.find("run=1 score=");
    const size_t how = r.out.find("for a window, start the game where a display is named");
    // npos is the largest size_t, so a missing text could pass the order checks below by accident.
    // Each position is therefore asserted first.
    ASSERT_NE(said, std::string::npos) << r.out;
    ASSERT_NE(run, std::string::npos) << "the autopilot played: " << r.out;
    ASSERT_NE(how, std::string::npos) << r.out;
    EXPECT_LT(said, run);
    EXPECT_LT(run, how) << "the way to a window comes once the minute is over";
}

// Here the game ends by itself after three runs, so no signals or xdotool are needed, and its
// results are read from standard output.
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
        // rfind with position 0 matches only at the start of the line, so other output is passed
        // over.
        if (line.rfind("run=", 0) != 0) continue;
        ++runs;
        // The runs must come in order from 1, each ending at the score where the autopilot is told
        // to miss. The space after 30 keeps a score such as 300 from matching.
        EXPECT_EQ(line.rfind("run=" + std::to_string(runs) + " score=30 ", 0), 0u) << line;
        EXPECT_NE(line.find(" end=fall"), std::string::npos) << line;
    }
    // Without this count an output with no run lines at all would pass, as the loop would have
    // checked nothing.
    EXPECT_EQ(runs, 3) << r.out;
}

}  // namespace
