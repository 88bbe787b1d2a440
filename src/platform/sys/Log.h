#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vx {

// One line of the debug log. By convention the line starts with its module: "net: ...".
// It goes to stderr and, once a data folder is set, to vexlor.log in it. Safe from any thread;
// line breaks inside `line` become spaces, so one call is always one line.
void Log(std::string_view line);

// Where the log file goes (appended to); an empty path keeps the log on stderr only.
void SetLogFile(const std::string& path);

// Tests: while set, every line is also handed to `sink` (under the log's lock, so a sink must
// not log). An empty function removes it.
void SetLogSink(std::function<void(std::string_view)> sink);

}  // namespace vx
