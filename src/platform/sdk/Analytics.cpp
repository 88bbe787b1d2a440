/*
 * Turns screen views and events into JSON lines, both through Append, which opens, writes and
 * closes the file within one call, so no stream stays open between entries.
 */
#include "sdk/Analytics.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "storage/DataFolder.h"
#include "sys/Clock.h"
#include "sys/Log.h"
#include "sys/PrivateFile.h"

namespace vx {

namespace {

std::string UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(SystemNow());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(std::string path, long long cap)
    : path_(path.empty() ? DataFolder() + "/analytics.jsonl" : std::move(path)), cap_(cap) {}

void DesktopAnalytics::LogScreen(std::string_view screenName) {
    Append("screen", screenName);
}

void DesktopAnalytics::SendCustomEvent(std::string_view eventName) {
    Append("event", eventName);
}

void DesktopAnalytics::Append(const char* kind, std::string_view name) {
    nlohmann::ordered_json line;
    line["kind"] = kind;
    line["name"] = std::string(name);
    line["time"] = UtcNow();
    const std::string text = line.dump() + "\n";
    struct stat st {};
    // The size check counts the new line too: with a cap of 100, a 90-byte file takes a 10-byte
    // line but is renamed before an 11-byte one.
    if (stat(path_.c_str(), &st) == 0 && st.st_size + static_cast<long long>(text.size()) > cap_)
        std::rename(path_.c_str(), (path_ + ".1").c_str());
    std::FILE* f = OpenPrivateStream(path_, "a");
    const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) std::fclose(f);
    if (!ok && !failed_) Log("analytics: cannot write " + path_ + "; statistics are dropped");
    // A successful write clears the flag, so a later run of failures logs its first line again.
    failed_ = !ok;
}

}  // namespace vx
