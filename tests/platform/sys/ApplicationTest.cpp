#include "sys/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/Engine.h"
#include "platform/sys/SysTestSupport.h"

namespace vx {
namespace {

class OpenUrl : public ::testing::Test {
  protected:
    void SetUp() override {
        Application::SetUrlLauncher([this](const std::string& url) {
            launched.push_back(url);
            return launcherAnswer;
        });
    }
    void TearDown() override { Application::SetUrlLauncher({}); }

    std::vector<std::string> launched;
    bool launcherAnswer = true;
    test::LogCapture log;
    test::QuietStderr quiet;
};

TEST_F(OpenUrl, RefusesEverythingButWebAddresses) {
    const std::vector<std::string> refused = {
        "file:///etc/passwd",
        "javascript:alert(document.cookie)",
        "JavaScript://%0aalert(1)",
        "ftp://example.com/file",
        "",
        "mailto:someone@example.com",
        "data:text/html,<script>alert(1)</script>",
        "intent://scan/#Intent;scheme=zxing;end",
        "market://details?id=x",
        "httpx://example.com",
        "http",
        "http:",
        "http:/example.com",
        "https:example.com",
        "http://",
        "https:///path",
        "https://?q=1",
        "example.com",
        "//example.com",
        " https://example.com",
        "https://exa mple.com",
        "https://example.com/\nsecond",
        "https://example.com/\tx",
        std::string("https://example.com/\0x", 22),
    };
    for (const std::string& url : refused) {
        const size_t lines = log.lines().size();
        EXPECT_FALSE(Application::OpenUrl(url)) << url;
        ASSERT_EQ(log.lines().size(), lines + 1) << url;
        EXPECT_EQ(log.lines().back().rfind("app: ", 0), 0u) << log.lines().back();
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(OpenUrl, HandsWebAddressesToTheLauncherUnchanged) {
    const std::vector<std::string> urls = {
        "http://example.com",
        "https://example.com/page?ref=game&x=1#top",
        "HTTPS://Example.COM/Path",
        "http://127.0.0.1:8080/",
        "https://example.com/it's/\"quoted\"/$(not-a-command)`nor-this`;|&",
    };
    for (const std::string& url : urls) EXPECT_TRUE(Application::OpenUrl(url)) << url;
    EXPECT_EQ(launched, urls);
}

TEST_F(OpenUrl, LauncherFailureIsReported) {
    launcherAnswer = false;
    EXPECT_FALSE(Application::OpenUrl("https://example.com"));
    EXPECT_EQ(launched.size(), 1u);
}

TEST_F(OpenUrl, RefusalLogLeavesOutQueryAndUserInfo) {
    Application::OpenUrl("ftp://user:hunter2@example.com/file?token=s3cret#frag");
    EXPECT_FALSE(log.Contains("hunter2"));
    EXPECT_FALSE(log.Contains("s3cret"));
    EXPECT_TRUE(log.Contains("ftp://example.com/file")) << log.All();
}

TEST(AddressForLog, StripsWhatMayCarrySecrets) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {
             Case{"https://example.com/a/b", "https://example.com/a/b"},
             Case{"https://example.com/a?key=secret", "https://example.com/a"},
             Case{"https://example.com/a#access_token=x", "https://example.com/a"},
             Case{"https://user:pw@example.com/a", "https://example.com/a"},
             Case{"https://user:pw@example.com", "https://example.com"},
             Case{"https://example.com/mail@me", "https://example.com/mail@me"},
             Case{"javascript:alert(1)", "javascript:alert(1)"},
             Case{"a\x01"
                  "b",
                  "a?b"},
         }) {
        EXPECT_EQ(Application::AddressForLog(c.in), c.out) << c.in;
    }
}

// The real launcher, with a stand-in xdg-open first on PATH: it records how it was called.
class XdgOpen : public ::testing::Test {
  protected:
    void InstallFakeXdgOpen() {
        const std::string script = folder / "bin/xdg-open";
        std::filesystem::create_directories(folder / "bin");
        test::WriteText(script,
                        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.out.tmp\"\n"
                        "mv \"$0.out.tmp\" \"$0.out\"\n");
        chmod(script.c_str(), 0755);
    }
    std::string WaitForOutput() {
        const std::string out = folder / "bin/xdg-open.out";
        // Bounded wait for the detached helper; not a measurement.
        for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return test::ReadText(out);
    }

    test::TempFolder folder;
    test::LogCapture log;
    test::QuietStderr quiet;
};

TEST_F(XdgOpen, GetsTheAddressAsOneArgumentWithoutAShell) {
    InstallFakeXdgOpen();
    test::ScopedEnv path("PATH", folder / "bin:/usr/bin:/bin");
    // Quotes, substitutions and separators: a shell would act on every one of them.
    const std::string sent = "https://example.com/it's\"/$(touch${IFS}pwned)`id`;exit|&*";
    ASSERT_TRUE(Application::OpenUrl(sent)) << log.All();
    EXPECT_EQ(WaitForOutput(), "1\n" + sent + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// A browser talks on its streams; none of it may land in the game's stderr or stdout.
TEST_F(XdgOpen, TheBrowserWritesToDevNullNotToTheGamesStreams) {
    const std::string script = folder / "bin/xdg-open";
    std::filesystem::create_directories(folder / "bin");
    test::WriteText(
        script,
        "#!/bin/sh\necho browser chatter on stdout\necho browser chatter on stderr >&2\n"
        "streams=$(for fd in 0 1 2; do readlink /proc/$$/fd/$fd; done)\n"
        "printf '%s\\n' \"$streams\" > \"$0.out.tmp\"\n"
        "mv \"$0.out.tmp\" \"$0.out\"\n");
    chmod(script.c_str(), 0755);
    test::ScopedEnv path("PATH", folder / "bin:/usr/bin:/bin");
    // The game's stdout and stderr are files here, so what reaches them can be read.
    std::fflush(stdout);
    int saved[3] = {-1, dup(1), dup(2)};
    for (int fd : {1, 2}) {
        const int file = open((folder / ("game." + std::to_string(fd))).c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        dup2(file, fd);
        close(file);
    }
    const bool opened = Application::OpenUrl("https://example.com/");
    const std::string fds = WaitForOutput();
    for (int fd : {1, 2}) {
        dup2(saved[fd], fd);
        close(saved[fd]);
    }
    ASSERT_TRUE(opened) << log.All();
    EXPECT_EQ(fds, "/dev/null\n/dev/null\n/dev/null\n");
    for (int fd : {1, 2})
        EXPECT_EQ(test::ReadText(folder / ("game." + std::to_string(fd))), "") << "fd " << fd;
}

TEST_F(XdgOpen, MissingXdgOpenIsLoggedAndFalse) {
    test::ScopedEnv path("PATH", folder / "empty");
    EXPECT_FALSE(Application::OpenUrl("https://example.com/?token=s3cret"));
    EXPECT_TRUE(log.Contains("app: cannot open https://example.com/")) << log.All();
    EXPECT_FALSE(log.Contains("s3cret"));
}

TEST(ApplicationQuit, AsksTheRunningEngineToQuit) {
    Engine engine;
    EXPECT_FALSE(engine.quitRequested());
    Application::Quit(7);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.exitCode(), 7);
}

TEST(ApplicationQuit, WithoutAnEngineDoesNothing) {
    ASSERT_FALSE(Engine::HasCurrent());
    Application::Quit(3);
}

}  // namespace
}  // namespace vx
