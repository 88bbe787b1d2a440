#include "app/CommandLine.h"

#include <charconv>
#include <climits>
#include <cstdint>

namespace vx {

namespace {

bool ParseCount(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

struct Flag {
    const char* name;
    const char* value;  // the value's name, or null for a flag without one
    const char* help;
    // Applies the value; returns an error text, empty on success.
    std::string (*apply)(Options&, const std::string&);
};

// A whole number up to `max` (a number beyond it is an error, never wrapped).
std::string CountInto(uint64_t& field, const std::string& flag, const std::string& v,
                      uint64_t max = UINT64_MAX) {
    uint64_t n = 0;
    if (!ParseCount(v, n)) {
        const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
        if (digits)
            return flag + " is out of range (at most " + std::to_string(max) + "): '" + v + "'";
        return flag + " needs a whole number, not '" + v + "'";
    }
    if (n > max)
        return flag + " is out of range (at most " + std::to_string(max) + "): '" + v + "'";
    field = n;
    return {};
}

const Flag kFlags[] = {
    {"--help", nullptr, "show this help and exit",
     [](Options& o, const std::string&) {
         o.help = true;
         return std::string();
     }},
    {"--version", nullptr, "show the version and exit",
     [](Options& o, const std::string&) {
         o.version = true;
         return std::string();
     }},
    {"--headless", nullptr, "run without a window, sound or GPU",
     [](Options& o, const std::string&) {
         o.headless = true;
         return std::string();
     }},
    {"--frames", "N", "stop after N frames",
     [](Options& o, const std::string& v) { return CountInto(o.frames, "--frames", v); }},
    {"--seed", "N", "seed the random generator with N",
     [](Options& o, const std::string& v) {
         uint64_t s = 0;
         std::string e = CountInto(s, "--seed", v);
         if (e.empty()) o.seed = s;
         return e;
     }},
    {"--data-dir", "DIR", "keep settings and files in DIR",
     [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--data-dir needs a folder");
         o.dataDir = v;
         return std::string();
     }},
    {"--autoplay", nullptr, "let the autopilot play (it taps like a player)",
     [](Options& o, const std::string&) {
         o.autoplay = true;
         return std::string();
     }},
    {"--autoplay-miss-after", "N", "the autopilot stops tapping well at score N",
     [](Options& o, const std::string& v) {
         uint64_t n = 0;
         std::string e = CountInto(n, "--autoplay-miss-after", v, INT_MAX);  // a score: an int
         if (e.empty()) o.autoplayMissAfter = n;
         return e;
     }},
    {"--autoplay-miss-step", "N", "each later run misses N points later than the one before",
     [](Options& o, const std::string& v) {
         return CountInto(o.autoplayMissStep, "--autoplay-miss-step", v, INT_MAX);
     }},
    {"--screenshot", "FILE", "render offscreen and save the last frame as a PNG",
     [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--screenshot needs a file");
         o.screenshot = v;
         return std::string();
     }},
    {"--runs", "N", "with --autoplay, play N runs, pressing Replay after each fall",
     [](Options& o, const std::string& v) {
         std::string e = CountInto(o.runs, "--runs", v);
         if (e.empty() && o.runs == 0) e = "--runs needs at least 1, not '" + v + "'";
         return e;
     }},
    {"--setting", "KEY=VALUE", "override a build setting",
     [](Options& o, const std::string& v) {
         const auto eq = v.find('=');
         if (eq == std::string::npos || eq == 0)
             return std::string("--setting needs KEY=VALUE, not '") + v + "'";
         const std::string key = v.substr(0, eq);
         bool known = false;
         std::string names;
         for (const char* k : kBuildSettingKeys) {
             known = known || key == k;
             names += std::string(names.empty() ? "" : ", ") + k;
         }
         if (!known)
             return "--setting: no build setting is called '" + key + "' (known: " + names + ")";
         o.settings.emplace_back(key, v.substr(eq + 1));
         return std::string();
     }},
};

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        if (arg == "-h") arg = "--help";
        if (arg == "-v") arg = "--version";
        const Flag* flag = nullptr;
        for (const Flag& f : kFlags)
            if (arg == f.name) flag = &f;
        if (!flag) {
            r.error = "unknown option '" + args[i] + "'";
            return r;
        }
        if (flag->value) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    r.error = arg + " needs a value (" + flag->value + ")";
                    return r;
                }
                value = args[++i];
            }
        } else if (inlineValue) {
            r.error = arg + " takes no value";
            return r;
        }
        r.error = flag->apply(r.options, value);
        if (!r.error.empty()) return r;
    }
    return r;
}

std::string UsageText() {
    std::string s = "usage: vexlor [options]\n\noptions:\n";
    for (const Flag& f : kFlags) {
        const std::string name = f.name;
        const std::string shortName = name == "--help" ? "-h, " : name == "--version" ? "-v, " : "";
        std::string left = "  " + shortName + name + (f.value ? std::string(" ") + f.value : "");
        left.resize(std::max<size_t>(left.size() + 1, 28), ' ');
        s += left + f.help + "\n";
    }
    return s;
}

}  // namespace vx
