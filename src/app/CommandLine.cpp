/*
 * Turns a list of arguments into an Options, or into the text of the first error met. One table,
 * kFlags, drives it: a row names a flag, says whether it takes a value and carries the function
 * that checks and stores it. ParseCommandLine applies rows as it walks the arguments, then checks
 * which options need one another, while UsageText prints the same rows, so a new row is parsed and
 * listed without further code. Errors travel as strings throughout, and an empty one means
 * success.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <iterator>

#include "sys/BuildSettings.h"

namespace vx {

namespace {

// Succeeds only when the digits fill the whole text: "12x" converts to 12 but fails the end check,
// and 18446744073709551616 fails as out of range. `out` may already hold that 12 when this returns
// false, so use it only after true.
bool ParseCount(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Rows are filled by position, so the order of these members is the order inside the braces of
// kFlags. A row that stops after `apply` needs no other option.
struct Flag {
    const char* name;
    const char* value;  // the value's name, or null for a flag without one
    const char* help;
    // Applies the value; returns an error text, empty on success.
    std::string (*apply)(Options&, const std::string&);
    // Options it means nothing without, and why.
    const char* needs[2] = {};
    // Ends the error after the missing names, as in "--runs needs --autoplay: the autopilot plays
    // the runs".
    const char* why = "";
};

// A whole number up to `max` (a number beyond it is an error, never wrapped).
std::string CountInto(uint64_t& field, const std::string& flag, const std::string& v,
                      uint64_t max = UINT64_MAX) {
    // Parsed into a local first, so a refused value leaves the field as it was.
    uint64_t n = 0;
    if (!ParseCount(v, n)) {
        // ParseCount fails alike for text and for overflow. Text made only of digits can have
        // failed only by overflow, so it gets the range message; "12x" and the empty text get the
        // other one.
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

// Whole numbers from 0 to `max` between `separator`s, exactly `count` of them.
bool NumbersInto(const std::string& v, char separator, size_t count, uint64_t max,
                 std::vector<uint64_t>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t end = v.find(separator, start);
        uint64_t n = 0;
        // For the last piece `end` is npos and the length is huge, which substr cuts to what is
        // left. A trailing separator, as in "720x", leaves an empty last piece, and ParseCount
        // refuses it.
        if (!ParseCount(v.substr(start, end - start), n) || n > max) return false;
        out.push_back(n);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // "1,2,3" parses well but gives three numbers, so a caller asking for four still gets false.
    return out.size() == count;
}

constexpr uint64_t kLargestWindow = 16384;
constexpr uint64_t kLargestInset = 4096;

// "720x1280" becomes {720, 1280}. NumbersInto lets 0 through, so it is refused here for either
// side, and both fields are set only once both numbers are good. The upper limit also keeps the
// casts to int exact.
std::string WindowSizeInto(Options& o, const std::string& v) {
    std::vector<uint64_t> n;
    if (!NumbersInto(v, 'x', 2, kLargestWindow, n) || n[0] == 0 || n[1] == 0)
        return "--window-size needs WIDTHxHEIGHT, each 1 to " + std::to_string(kLargestWindow) +
               ", not '" + v + "'";
    o.windowWidth = static_cast<int>(n[0]);
    o.windowHeight = static_cast<int>(n[1]);
    return {};
}

// Unlike a window side, an inset may be 0. The four values go on in the order typed, and whole
// numbers up to the limit are exact as floats.
std::string SafeAreaInto(Options& o, const std::string& v) {
    std::vector<uint64_t> n;
    if (!NumbersInto(v, ',', 4, kLargestInset, n))
        return "--safe-area needs TOP,RIGHT,BOTTOM,LEFT in pixels, each 0 to " +
               std::to_string(kLargestInset) + ", not '" + v + "'";
    o.safeArea = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                  static_cast<float>(n[3])};
    return {};
}

std::string SettingInto(Options& o, const std::string& v) {
    // Only the first '=' splits, so a value may itself contain '=': "a=b=c" is key "a" with value
    // "b=c". An empty key is refused here, an empty value is left to the setting's rule.
    const auto eq = v.find('=');
    if (eq == std::string::npos || eq == 0)
        return std::string("--setting needs KEY=VALUE, not '") + v + "'";
    const std::string key = v.substr(0, eq);
    const std::string value = v.substr(eq + 1);
    const BuildSettings::Rule* rule = BuildSettings::RuleFor(key);
    if (!rule) {
        std::string names;
        for (const BuildSettings::Rule& r : BuildSettings::Rules())
            names += std::string(names.empty() ? "" : ", ") + r.key;
        return "--setting: no build setting is called '" + key + "' (known: " + names + ")";
    }
    if (!BuildSettings::Accepts(*rule, value))
        return "--setting " + key + " takes " + BuildSettings::AllowedText(*rule) + ", not '" +
               value + "'";
    // Appended, not replaced: a key given twice stays in the list twice, in command line order.
    o.settings.emplace_back(key, value);
    return {};
}

// In the order --help lists them.
const Flag kFlags[] = {
    {"--help", nullptr, "show the options and exit",
     [](Options& o, const std::string&) {
         o.help = true;
         return std::string();
     }},
    {"--version", nullptr, "show the version and exit",
     [](Options& o, const std::string&) {
         o.version = true;
         return std::string();
     }},
    {"--headless", nullptr, "run without a window, sound or GPU (fixed 60 frames per second)",
     [](Options& o, const std::string&) {
         o.headless = true;
         return std::string();
     }},
    {"--frames", "N", "stop after N frames",
     [](Options& o, const std::string& v) { return CountInto(o.frames, "--frames", v); }},
    {"--seed", "N", "seed the random generator with N (same seed, same run)",
     [](Options& o, const std::string& v) {
         // Goes through a local because o.seed is optional: it stays unset unless the number is
         // good, and a seed of 0 still counts as given.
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
    {"--autoplay", nullptr, "let the autopilot play: it presses Play and taps like a player",
     [](Options& o, const std::string&) {
         o.autoplay = true;
         return std::string();
     }},
    {"--autoplay-miss-after",
     "N",
     "with --autoplay, the autopilot stops tapping well at score N",
     [](Options& o, const std::string& v) {
         uint64_t n = 0;
         std::string e = CountInto(n, "--autoplay-miss-after", v, INT_MAX);  // a score: an int
         if (e.empty()) o.autoplayMissAfter = n;
         return e;
     },
     {"--autoplay"},
     "it tells the autopilot when to miss"},
    {"--autoplay-miss-step",
     "N",
     "with --autoplay-miss-after, each later run misses N points later",
     [](Options& o, const std::string& v) {
         return CountInto(o.autoplayMissStep, "--autoplay-miss-step", v, INT_MAX);
     },
     {"--autoplay", "--autoplay-miss-after"},
     "it moves the autopilot's miss from run to run"},
    {"--runs",
     "N",
     "with --autoplay, play N runs, pressing Replay after each fall",
     [](Options& o, const std::string& v) {
         std::string e = CountInto(o.runs, "--runs", v);
         if (e.empty() && o.runs == 0) e = "--runs needs at least 1, not '" + v + "'";
         return e;
     },
     {"--autoplay"},
     "the autopilot plays the runs"},
    {"--screenshot", "FILE", "render offscreen and save the last frame as a PNG",
     [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--screenshot needs a file");
         o.screenshot = v;
         return std::string();
     }},
    {"--window-size", "WxH", "open the window, or render the screenshot, W by H (720x1280)",
     WindowSizeInto},
    {"--safe-area", "T,R,B,L", "as a phone's notch: T,R,B,L pixels at the edges kept clear",
     SafeAreaInto},
    {"--push", "TEXT", "send this device a push notification (to push_external_user_id)",
     [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("--push needs the notification's text");
         o.push = v;
         return std::string();
     }},
    {"--setting", "KEY=VALUE", "override a build setting (assets/build-settings.json)",
     SettingInto},
};

constexpr size_t kFlagCount = std::size(kFlags);

// Exact names only, without abbreviations; null when no row matches. The check of `needs` uses the
// result without a null test, so each name listed there must be a row of kFlags.
const Flag* FlagNamed(std::string_view name) {
    for (const Flag& f : kFlags)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

// Reads from args[0], so the caller passes the list without the program's name. It stops at the
// first error, with the options applied so far still in the result. For an option that holds a
// single value, the last one given wins.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    bool given[kFlagCount] = {};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Only arguments beginning with "--" are split, at the first '='. `inlineValue` tells
        // "--frames=", an empty value that the flag's own check refuses, from "--frames", which
        // takes the next argument.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        if (arg == "-h") arg = "--help";
        if (arg == "-v") arg = "--version";
        const Flag* flag = FlagNamed(arg);
        if (!flag) {
            r.error = "unknown option '" + args[i] + "'";
            return r;
        }
        // The row's index in kFlags is also its index in `given`.
        given[flag - kFlags] = true;
        if (flag->value) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    r.error = arg + " needs a value (" + flag->value + ")";
                    return r;
                }
                // A forgotten value must not swallow the next option: "--screenshot --headless"
                // would write a picture named "--headless" and play in a window.
                if (args[i + 1].rfind("--", 0) == 0) {
                    r.error = arg + " needs a value (" + flag->value + "), and '" + args[i + 1] +
                              "' is an option; a value that begins with -- is written " + arg +
                              "=" + args[i + 1];
                    return r;
                }
                // Stepping `i` here keeps the loop from reading the value as an option. A value
                // with a single dash, such as "-5", gets this far and is judged by the flag's own
                // function.
                value = args[++i];
            }
        } else if (inlineValue) {
            r.error = arg + " takes no value";
            return r;
        }
        r.error = flag->apply(r.options, value);
        if (!r.error.empty()) return r;
    }
    // Done after all arguments are read, so "--runs 3 --autoplay" is as good as the other order.
    // With several unmet needs, the first row in table order is reported.
    for (size_t k = 0; k < kFlagCount; ++k) {
        if (!given[k]) continue;
        std::string missing;
        for (const char* need : kFlags[k].needs)
            if (need && !given[FlagNamed(need) - kFlags])
                missing += std::string(missing.empty() ? "" : " and ") + need;
        if (!missing.empty()) {
            r.error = std::string(kFlags[k].name) + " needs " + missing + ": " + kFlags[k].why;
            return r;
        }
    }
    return r;
}

std::string UsageText() {
    std::string s = "usage: vexlor [options]\n";
    for (const Flag& f : kFlags) {
        const std::string name = f.name;
        const std::string shortName = name == "--help" ? "-h, " : name == "--version" ? "-v, " : "";
        std::string left = "  " + shortName + name + (f.value ? std::string(" ") + f.value : "");
        // Pads the left column to 28 characters: "  --frames N" has 12 and gets 16 spaces. A
        // longer one would still get one space before its help text.
        left.resize(std::max<size_t>(left.size() + 1, 28), ' ');
        s += left + f.help + "\n";
    }
    s += "  --OPTION=VALUE works too, and is how to give a value that begins with --\n";
    return s;
}

}  // namespace vx
