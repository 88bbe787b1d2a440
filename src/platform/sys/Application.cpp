/*
 * Opens web addresses for the game and passes on requests to quit. An address goes through Refusal
 * first, then to the launcher set with SetUrlLauncher or, when none is set, to LaunchWithXdgOpen,
 * which waits to learn whether the program started. The log lines show an address only as
 * AddressForLog cuts it down. The launcher is shared under a mutex; the quit handler is a single
 * atomic pointer.
 */
#include "sys/Application.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "sys/Log.h"

namespace vx::Application {

namespace {

constinit std::atomic<void (*)(int)> g_quit{nullptr};
std::mutex g_launcherMutex;
std::function<bool(const std::string&)> g_launcher;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Why `url` may not be opened, or empty when it may.
const char* Refusal(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return "no scheme";
    const std::string scheme = Lower(std::string_view(url).substr(0, colon));
    if (scheme != "http" && scheme != "https") return "scheme not allowed";
    if (url.compare(colon, 3, "://") != 0) return "malformed address";
    const size_t host = colon + 3;
    if (host >= url.size() || url[host] == '/' || url[host] == '?' || url[host] == '#')
        return "no host";
    // Read as unsigned char, so bytes from 0x80 up pass; as negative chars they would count as
    // below 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "space or control character in address";
    return nullptr;
}

// xdg-open in a grandchild, so no zombie is left, with /dev/null for its standard streams; a
// close-on-exec pipe tells whether the exec happened.
bool LaunchWithXdgOpen(const std::string& url) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log(std::string("app: cannot open address: pipe failed: ") + std::strerror(errno));
        return false;
    }
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        Log(std::string("app: cannot open address: fork failed: ") + std::strerror(error));
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(1);
        }
        if (grandchild > 0) _exit(0);
        // The browser's own chatter is not the game's: it reads and writes nothing of ours.
        if (const int null = open("/dev/null", O_RDWR); null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            // If a standard stream was closed beforehand, null may itself be 0, 1 or 2 and has to
            // stay open.
            if (null > STDERR_FILENO) close(null);
        }
        execvp(argv[0], const_cast<char* const*>(argv));
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see end of file after
    // a successful exec.
    close(report[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    // A successful exec closes the last write end and read returns 0; a failed second fork or exec
    // sends its errno, so n > 0 means failure.
    ssize_t n;
    do n = read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n > 0) {
        Log("app: cannot open " + AddressForLog(url) + ": xdg-open: " + std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace

void Quit(int code) {
    // One load, so the pointer tested is the pointer called even if the handler is cleared
    // meanwhile.
    if (void (*quit)(int) = g_quit.load()) quit(code);
}

void SetQuitHandler(void (*handler)(int code)) {
    g_quit.store(handler);
}

bool OpenUrl(const std::string& url) {
    if (const char* why = Refusal(url)) {
        Log("app: refused to open " + AddressForLog(url) + ": " + why);
        return false;
    }
    // Copied under the lock but called outside it, so a launcher may itself call SetUrlLauncher
    // without deadlock.
    std::function<bool(const std::string&)> launcher;
    {
        std::lock_guard<std::mutex> lock(g_launcherMutex);
        launcher = g_launcher;
    }
    return launcher ? launcher(url) : LaunchWithXdgOpen(url);
}

void SetUrlLauncher(std::function<bool(const std::string& url)> launcher) {
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    g_launcher = std::move(launcher);
}

std::string AddressForLog(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = out.find("://");
    const size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t pathStart = out.find('/', authority);
    // The search stops at the slash that begins the path, so an '@' further on is not taken for
    // user info. With scheme http, authority is 7; a one-letter user name puts '@' at 8, and 8 + 1
    // - 7 = 2 characters go.
    const size_t at = out.rfind('@', pathStart == std::string::npos ? out.npos : pathStart);
    if (scheme != std::string::npos && at != std::string::npos && at >= authority)
        out.erase(authority, at + 1 - authority);
    // A refused address may hold anything, script text included; keep the line short and plain.
    if (out.size() > 200) out.resize(200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace vx::Application
