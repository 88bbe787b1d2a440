// A real X window under Xvfb, driven by xdotool: clicks, the escape key, unmapping and mapping,
// and a resize, read back through the engine's input in a component's step.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "core/Input.h"

extern char** environ;

namespace vx::test {
namespace {

// Splits PATH at the colons: "/usr/bin:/bin" gives 0 to 8, then 9 to 13, and start becomes 14,
// past the size, which ends the loop. A last entry has no colon after it, so the search result is
// capped at the string's length.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// An Xvfb of our own; it picks a free display number itself and tells it through a pipe
// (-displayfd), so tests running side by side never share one. Stopped by its pid.
class VirtualDisplay {
  public:
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                         "0",    "800x1400x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // These pointers lead into the strings of args, which must stay alive and unchanged until
        // the spawn returns.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child keeps only the write end, under the number passed as -displayfd; its own
        // output goes to /dev/null.
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        // The parent must drop its write end, or the read below would never see EOF if the server
        // dies.
        close(fds[1]);
        if (rc != 0) {
            // A failed spawn leaves the pid unspecified, and Stop must not signal it.
            pid_ = -1;
            close(fds[0]);
            return false;
        }
        // The number arrives once the server accepts connections; EOF means it gave up.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return false;
        }
        display_ = ":" + number;
        return true;
    }
    // Sends SIGTERM and waits, so no zombie remains. Resetting the pid makes a second call do
    // nothing, which matters because both TearDown and the destructor call it.
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs xdotool with the given arguments on our display; its output, trimmed.
std::string Xdotool(const std::string& args) {
    std::string out;
    // The shell parses the arguments, so patterns need their own quotes. A failure shows only as
    // missing output, since stderr and the exit status are dropped.
    if (FILE* p = popen(("xdotool " + args + " 2>/dev/null").c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Turns input into strings in the fixture's list, which must be set before the first frame. Press
// is checked before release, so a click that falls within one frame still reads down, then up.
class Watcher : public ComponentOf<Watcher> {
  public:
    std::vector<std::string>* seen = nullptr;
    void OnFrame() override {
        const glm::vec2 p = Input::PointerPosition();
        const std::string at =
            std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        if (Input::PointerPressed()) seen->push_back("down " + at);
        if (Input::PointerReleased()) seen->push_back("up " + at);
        if (Input::BackPressed()) seen->push_back("back");
    }
    void OnAppPause(bool paused) override { seen->push_back(paused ? "pause" : "resume"); }
};

class WindowUnderXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        ASSERT_TRUE(x.Start()) << "Xvfb did not start";
        // Both variables must be set before the backend starts SDL; xdotool inherits the same
        // DISPLAY.
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        engine = std::make_unique<Engine>();
        engine->Create("watcher")->AddComponent<Watcher>()->seen = &seen;
        SdlOptions o;
        o.vsync = false;
        o.audio = false;
        ASSERT_TRUE(backend.Init(o));
        backend.Attach(*engine);
        window = Xdotool("search --sync --name '^Vexlor$'");
        ASSERT_FALSE(window.empty()) << "xdotool did not find the window";
        ASSERT_TRUE(StepUntil([] { return false; }, 0.3));  // let the window settle
        // Drops whatever the window's appearance caused, so each test counts from zero.
        seen.clear();
    }
    // Runs after a skipped or failed SetUp too, when the engine may still be null. The display
    // goes last, after its client has shut down.
    void TearDown() override {
        backend.Shutdown();
        engine.reset();
        x.Stop();
    }

    // Pumps and steps frames until `done` or `seconds` have passed; true when done.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // At least one frame runs, whatever the time limit.
        do {
            backend.PumpEvents(*engine);
            engine->Step(1.0f / 60.0f);
            backend.Present();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
        // Waits of up to 0.3 seconds are there just to let time pass, so running out counts as
        // success; a longer wait that runs out is a failure.
        return seconds <= 0.3;
    }
    bool Saw(size_t n) {
        // Waits for at least n entries since the last clear; the tests compare the whole list
        // afterwards to catch extras.
        return StepUntil([&] { return seen.size() >= n; }, 5);
    }

    VirtualDisplay x;
    std::unique_ptr<Engine> engine;
    SdlBackend backend;
    std::string window;
    std::vector<std::string> seen;
};

using Strings = std::vector<std::string>;

TEST_F(WindowUnderXvfb, ClicksKeysAndMappingArriveAsTheGameSeesThem) {
    EXPECT_EQ(backend.gameArea().width, 720);
    EXPECT_EQ(Screen::height, 1280);

    // xdotool counts y down from the top and the engine up from the bottom: 1280 - 1 - 200 = 1079.
    Xdotool("mousemove --window " + window + " 100 200 click 1");
    ASSERT_TRUE(Saw(2)) << seen.size();
    EXPECT_EQ(seen, (Strings{"down 100,1079", "up 100,1079"}));

    seen.clear();
    // The key is sent without a window id, so it reaches whichever window has the focus.
    Xdotool("windowfocus --sync " + window);
    Xdotool("key Escape");
    ASSERT_TRUE(Saw(1));
    EXPECT_EQ(seen, Strings{"back"});

    seen.clear();
    Xdotool("windowunmap --sync " + window);
    ASSERT_TRUE(Saw(1));
    Xdotool("windowmap --sync " + window);
    // The list was not cleared after the unmap, so two entries mean pause plus resume.
    ASSERT_TRUE(Saw(2));
    StepUntil([] { return false; }, 0.3);  // nothing more may follow
    EXPECT_EQ(seen, (Strings{"pause", "resume"}));
}

TEST_F(WindowUnderXvfb, AResizedWindowKeepsThePictureAndThePointerMapping) {
    Xdotool("windowsize --sync " + window + " 800 1000");
    // xdotool waits for the X server's resize, but the game area follows only once the backend has
    // pumped the event.
    ASSERT_TRUE(StepUntil([&] { return backend.gameArea().height == 1000; }, 5));
    // 1000 * 9 / 16 = 562.5: a 563-pixel area with bars of 118 and 119 pixels.
    EXPECT_EQ(backend.gameArea().x, 118);
    EXPECT_EQ(Screen::width, 563);
    // The left bar is taken off x, 168 - 118 = 50, and y is flipped in the new height, 1000 - 1 -
    // 500 = 499.
    Xdotool("mousemove --window " + window + " 168 500 click 1");
    ASSERT_TRUE(Saw(2));
    EXPECT_EQ(seen, (Strings{"down 50,499", "up 50,499"}));

    seen.clear();
    Xdotool("mousemove --window " + window + " 20 500 click 1");  // in the left bar
    // Nothing should arrive, so there is no event to wait for; frames run for a fixed time
    // instead.
    StepUntil([] { return false; }, 0.3);
    EXPECT_EQ(seen, Strings{});
}

}  // namespace
}  // namespace vx::test
