#include "sys/Log.h"

#include <cstdio>
#include <mutex>

namespace vx {

namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
}  // namespace

void SetLogFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log(std::string_view line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (g_file) {
        std::fprintf(g_file, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(g_file);
    }
}

}  // namespace vx
