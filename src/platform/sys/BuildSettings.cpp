#include "sys/BuildSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "sys/Log.h"

namespace vx::BuildSettings {

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxDepth = 32;

// The deepest nesting of arrays and objects in `text`, brackets inside strings aside.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}
std::set<std::string, std::less<>>& Overridden() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}
}  // namespace

bool Load(const std::string& path) {
    // Read by hand, not through a stream: a folder, a device or a file that cannot be read
    // is one log line, never an exception.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            Log("settings: no build settings file at " + path);
        else
            Log("settings: cannot read the build settings file " + path + ": " +
                std::strerror(errno));
        return false;
    }
    struct stat st;
    std::string why;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a file";
    } else if (st.st_size > static_cast<off_t>(kMaxFileBytes)) {
        why = "it is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    }
    std::string text;
    while (why.empty()) {
        char buffer[16384];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxFileBytes)
            why = "it is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    }
    close(fd);
    if (why.empty()) return LoadText(text, path);
    Log("settings: cannot read the build settings file " + path + ": " + why);
    return false;
}

bool LoadText(std::string_view text, const std::string& name) {
    if (NestingDepth(text) > kMaxDepth) {
        Log("settings: the build settings file " + name + " is nested too deeply");
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log("settings: the build settings file " + name + " is not a JSON object");
        return false;
    }
    for (auto& [key, value] : j.items()) {
        if (!value.is_string()) {
            Log("settings: build setting '" + key + "' is not a text; ignored");
            continue;
        }
        if (!Overridden().contains(key)) Values()[key] = value.get<std::string>();
    }
    return true;
}

std::string Get(std::string_view key) {
    auto it = Values().find(key);
    return it == Values().end() ? std::string() : it->second;
}

void Set(std::string_view key, std::string_view value) {
    Values()[std::string(key)] = std::string(value);
    Overridden().insert(std::string(key));
}

std::string AssetsFolder() {
    if (const char* env = std::getenv("VEXLOR_ASSETS"); env && *env) return env;
    return VEXLOR_ASSETS_DIR;
}

}  // namespace vx::BuildSettings
