// How the shipped game ends in a window: the window goes first, and what may take its time comes
// after it with nothing on screen; nothing of the player's data is lost on the way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/RawQuery.h"
#include "storage/FolderLock.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadLog(const fs::path& dir) {
    std::ifstream in(dir / "vexlor.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The environment with the offscreen window and the silent sound device.
std::vector<std::string> OffscreenEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
            std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back("SDL_VIDEODRIVER=offscreen");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Another game holds the data folder while this one plays, so its settings are kept in memory;
// the other lets go as soon as this one's window has closed. The held settings are written at
// the very end, after the window, the sound and the scene.
TEST(ExitRun, TheWindowClosesFirstAndTheSettingsHeldUntilTheEndAreStillWritten) {
    const fs::path dir = fs::temp_directory_path() / ("vexlor-exit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    vx::FolderLock other;
    std::string why;
    ASSERT_EQ(other.Acquire((dir / "settings.lock").string(), {}, why),
              vx::FolderLock::Result::Held)
        << why;

    std::vector<std::string> args = {VEXLOR_BINARY, "--data-dir", dir.string(),
                                     "--frames",    "90",         "--autoplay"};
    std::vector<std::string> env = OffscreenEnvironment();
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, VEXLOR_BINARY, &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);

    int status = 0;
    bool exited = false;
    for (int i = 0; i < 6000 && !exited; ++i) {
        if (ReadLog(dir).find("sdl: window closed") != std::string::npos) break;
        exited = waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::sleep_for(10ms);
    }
    other.Release();
    if (!exited) waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string log = ReadLog(dir);
    const size_t window = log.find("sdl: window closed");
    const size_t sound = log.find("audio: closed");
    const size_t saved = log.find("held changes saved");
    const size_t end = log.find("app: ends");
    ASSERT_NE(window, std::string::npos) << log;
    ASSERT_NE(saved, std::string::npos) << "the held settings were written\n" << log;
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_LT(window, saved) << log;
    if (sound != std::string::npos) {
        EXPECT_LT(window, sound) << log;
    }
    EXPECT_LT(saved, end) << log;
    EXPECT_EQ(log.find("are lost"), std::string::npos) << log;
    // The store's gift of the first character, made while the folder was held, is in the file.
    EXPECT_EQ(vx::test::QueryRaw((dir / "settings.db").string(),
                                 "SELECT int_value FROM settings WHERE key = 'store.char1'"),
              "1");
    fs::remove_all(dir);
}

}  // namespace
