#pragma once

#include <string>
#include <string_view>

namespace vx {

// One line of the debug log. By convention the line starts with its module: "net: ...".
// It goes to stderr and, once a data folder is set, to vexlor.log in it.
void Log(std::string_view line);

// Where the log file goes; an empty path keeps the log on stderr only.
void SetLogFile(const std::string& path);

}  // namespace vx
