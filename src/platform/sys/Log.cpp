#include "sys/Log.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "sys/PrivateFile.h"

namespace vx {

namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
std::FILE* g_file = nullptr;
std::string g_path;
long long g_bytes = 0;  // the file's size as far as this process knows
long long g_cap = kLogFileCap;
std::function<void(std::string_view)> g_sink;

// "2026-12-24 13:15:02.123 ", local time, to the millisecond.
std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d ", static_cast<int>(ms));
    return text;
}

// With the lock held: opens the file for appending, moving a full one aside first.
void OpenFile() {
    g_file = nullptr;
    g_bytes = 0;
    if (g_path.empty()) return;
    struct stat st {};
    if (stat(g_path.c_str(), &st) == 0 && st.st_size >= g_cap) {
        // One older log is kept; the one before it goes.
        const std::string older = g_path + ".1";
        std::rename(g_path.c_str(), older.c_str());
    } else if (stat(g_path.c_str(), &st) == 0) {
        g_bytes = st.st_size;
    }
    // Close-on-exec: the descriptor must not leak into a launched browser.
    g_file = OpenPrivateStream(g_path, "a");
    if (!g_file)
        std::fprintf(stderr, "log: cannot open %s; logging to stderr only\n", g_path.c_str());
}

}  // namespace

void SetLogFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(LogMutex());
    if (g_file) std::fclose(g_file);
    g_path = path;
    OpenFile();
}

void SetLogFileCap(long long bytes) {
    std::lock_guard<std::mutex> lock(LogMutex());
    g_cap = bytes > 0 ? bytes : kLogFileCap;
}

void SetLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard<std::mutex> lock(LogMutex());
    g_sink = std::move(sink);
}

void Log(std::string_view line) {
    std::string text = TimeStamp();
    const size_t start = text.size();
    text.append(line);
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] == '\n' || text[i] == '\r') text[i] = ' ';
    text.push_back('\n');

    std::lock_guard<std::mutex> lock(LogMutex());
    // One write per line keeps lines whole even when other processes share the file.
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (g_file) {
        std::fwrite(text.data(), 1, text.size(), g_file);
        std::fflush(g_file);
        g_bytes += static_cast<long long>(text.size());
        if (g_bytes >= g_cap) {
            std::fclose(g_file);
            OpenFile();
        }
    }
    if (g_sink) g_sink(std::string_view(text.data() + start, text.size() - start - 1));
}

}  // namespace vx
