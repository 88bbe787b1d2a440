// The command line: arguments are the input split at NUL bytes. Any line parses or is refused
// with a message; none is accepted with a number out of its range, a build setting's value its
// rule does not allow, or a value taken from an argument that begins with "--".
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "sys/BuildSettings.h"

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
        if (r.options.runs != 1 && !r.options.autoplay) std::abort();
        for (const auto& [key, value] : r.options.settings) {
            const vx::BuildSettings::Rule* rule = vx::BuildSettings::RuleFor(key);
            if (!rule || !vx::BuildSettings::Accepts(*rule, value)) std::abort();
        }
        for (size_t i = 1; i + 1 < args.size(); ++i)
            if (args[i].rfind("--", 0) == 0 && args[i].find('=') == std::string::npos &&
                args[i + 1].rfind("--", 0) == 0 &&
                (args[i] == "--screenshot" || args[i] == "--data-dir" || args[i] == "--push"))
                std::abort();
    }
    return 0;
}
