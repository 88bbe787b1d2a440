#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vx {

// One line of the debug log. By convention the line starts with its module: "net: ...".
// It goes, after a local time stamp to the millisecond, to stderr and, once a data folder is
// set, to vexlor.log in it. Safe from any thread; line breaks inside `line` become spaces, so
// one call is always one line.
void Log(std::string_view line);

// A log file that reaches this size is moved aside as <file>.1 (replacing the one before) and
// a new one begun, so the log never grows without bound.
inline constexpr long long kLogFileCap = 1 << 20;

// Where the log file goes (appended to); an empty path keeps the log on stderr only.
void SetLogFile(const std::string& path);
// Tests: another cap (0 or less: the default).
void SetLogFileCap(long long bytes);

// Tests: while set, every line is also handed to `sink` (under the log's lock, so a sink must
// not log). An empty function removes it.
void SetLogSink(std::function<void(std::string_view)> sink);

}  // namespace vx
