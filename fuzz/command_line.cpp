// The command line: arguments are the input split at NUL bytes. Any line parses or is refused
// with a message; none is accepted with a number out of its range.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    const vx::ParseResult r = vx::ParseCommandLine(args);
    if (r.error.empty()) {
        if (r.options.autoplayMissAfter && *r.options.autoplayMissAfter > INT_MAX) std::abort();
        if (r.options.runs == 0) std::abort();
    }
    return 0;
}
