#include "sys/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace vx {

namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
std::FILE* g_file = nullptr;
std::function<void(std::string_view)> g_sink;

}  // namespace

void SetLogFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(LogMutex());
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    if (path.empty()) return;
    // "e": the descriptor must not leak into a launched browser.
    g_file = std::fopen(path.c_str(), "ae");
    if (!g_file)
        std::fprintf(stderr, "log: cannot open %s; logging to stderr only\n", path.c_str());
}

void SetLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard<std::mutex> lock(LogMutex());
    g_sink = std::move(sink);
}

void Log(std::string_view line) {
    std::string text(line);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    text.push_back('\n');

    std::lock_guard<std::mutex> lock(LogMutex());
    // One write per line keeps lines whole even when other processes share the file.
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (g_file) {
        std::fwrite(text.data(), 1, text.size(), g_file);
        std::fflush(g_file);
    }
    if (g_sink) g_sink(std::string_view(text.data(), text.size() - 1));
}

}  // namespace vx
