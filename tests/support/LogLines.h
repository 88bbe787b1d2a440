/*
 * Captures log output for a test: the sink appends each line to a list under a lock, and Contains
 * searches that list by substring.
 */
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sys/Log.h"

namespace vx::test {

// Collects the log lines written while it lives.
class LogLines {
  public:
    LogLines() {
        SetLogSink([this](std::string_view line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    // Puts an empty sink in place, because the one set above holds this object's address.
    ~LogLines() { SetLogSink({}); }
    bool Contains(std::string_view part) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace vx::test
