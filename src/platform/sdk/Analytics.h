#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Where usage statistics go: screen views (from the screen tracker) and custom events without
// parameters (the engine's own analytics). Fire and forget: nothing is answered, nothing blocks.
class Analytics {
  public:
    virtual ~Analytics() = default;
    // Reached as Context().Get<Analytics>(); with none installed, statistics go nowhere.
    static Analytics& Absent();
    virtual void LogScreen(std::string_view screenName) = 0;
    virtual void SendCustomEvent(std::string_view eventName) = 0;
};

// The desktop's analytics: one JSON line per screen view or event appended to a file, with the
// kind, the name and the time (UTC) — nothing about the player. A file that cannot be written
// drops the line, logged once.
class DesktopAnalytics final : public Analytics {
  public:
    // Past this size the file is moved aside as <path>.1 (the one before it goes), as the log is.
    static constexpr long long kFileCap = 1 << 20;

    // Empty: DataFolder()/analytics.jsonl.
    explicit DesktopAnalytics(std::string path = {}, long long cap = kFileCap);
    void LogScreen(std::string_view screenName) override;
    void SendCustomEvent(std::string_view eventName) override;
    const std::string& path() const { return path_; }

  private:
    void Append(const char* kind, std::string_view name);
    std::string path_;
    long long cap_;
    bool failed_ = false;
};

// For tests: keeps what it was sent, in order.
class RecordingAnalytics final : public Analytics {
  public:
    struct Entry {
        enum Kind { Screen, Event } kind;
        std::string name;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> sent;

    void LogScreen(std::string_view screenName) override {
        sent.push_back({Entry::Screen, std::string(screenName)});
    }
    void SendCustomEvent(std::string_view eventName) override {
        sent.push_back({Entry::Event, std::string(eventName)});
    }
    std::vector<std::string> screens() const { return Names(Entry::Screen); }
    std::vector<std::string> events() const { return Names(Entry::Event); }

  private:
    std::vector<std::string> Names(Entry::Kind kind) const {
        std::vector<std::string> out;
        for (const Entry& e : sent)
            if (e.kind == kind) out.push_back(e.name);
        return out;
    }
};

}  // namespace vx
