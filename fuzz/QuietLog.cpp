// The log for fuzzing: every line is dropped, so millions of runs do not flood stderr (where
// libFuzzer reports).
#include "sys/Log.h"

namespace vx {

void Log(std::string_view) {}
void SetLogFile(const std::string&) {}
void SetLogSink(std::function<void(std::string_view)>) {}

}  // namespace vx
