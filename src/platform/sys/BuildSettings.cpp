/*
 * Keeps the build settings as a process-wide map from key to text, filled from a JSON file and
 * from overrides. Load reads the file within a size limit and hands its text to LoadText, which
 * limits the nesting, parses it and checks each choice against the rule table. Set records its key
 * as overridden, and LoadText skips such keys, so an override wins whether it comes before or
 * after the file. Get reads the resulting map.
 */
#include "sys/BuildSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "sys/Log.h"

namespace vx::BuildSettings {

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxDepth = 32;

// The deepest nesting of arrays and objects in `text`, brackets inside strings aside.
int NestingDepth(std::string_view text) {
    // An escaped character is skipped together with its backslash, so \" does not end a string.
    // For {"a":["]"]} the brace gives 1 and the bracket 2, the quoted bracket is passed over, and
    // the result is 2. Malformed text is left for the parser to reject.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

using Kind = Rule::Kind;

// The checked values are exactly those the desktop layers act on: another sign-in answer, say,
// would be read as a success and never tried.
constexpr Rule kRules[] = {
    {"leaderboard_id"},
    {"rate_url", Kind::Address},
    {"social_page_url", Kind::Address},
    {"ios_rate_url", Kind::Address},
    {"antialiasing", Kind::Choice, "auto|0|2|4", "auto"},
    {"ads_fill", Kind::Choice, "true|false", "true"},
    {"android_banner_id"},
    {"android_interstitial_id"},
    {"android_rewarded_id"},
    {"ios_banner_id"},
    {"ios_interstitial_id"},
    {"ios_rewarded_id"},
    {"game_services_sign_in", Kind::Choice, "succeed|fail|never", "succeed"},
    {"share_permission", Kind::Choice, "granted|denied|denied_forever", "granted"},
    {"achievement_1_id"},
    {"achievement_2_id"},
    {"achievement_3_id"},
    {"achievement_4_id"},
    {"achievement_5_id"},
    {"achievement_6_id"},
    {"achievement_7_id"},
    // the publisher's web API and whom to trust for it, the cross-promotion credentials, push
    {"web_api_url", Kind::Address},
    {"cross_promotion_app_id"},
    {"cross_promotion_access_key"},
    {"connectivity_url", Kind::Address},
    {"push_app_id"},
    {"package_id"},
    {"ca_bundle", Kind::File},
    // the desktop's stand-ins for the phone: the apps installed beside the game (package ids
    // separated by commas) and this device's external user id for push notifications
    {"installed_packages"},
    {"push_external_user_id"},
};

// Built on first use, so the map is ready however early a caller comes. std::less<> lets Get
// search by string_view without making a string.
std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}
std::set<std::string, std::less<>>& Overridden() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}
}  // namespace

std::span<const Rule> Rules() {
    return kRules;
}

// Compares the text of the keys, not their pointers. The result points into the static table, so
// it stays valid for the whole run.
const Rule* RuleFor(std::string_view key) {
    for (const Rule& r : kRules)
        if (key == r.key) return &r;
    return nullptr;
}

bool Accepts(const Rule& rule, std::string_view value) {
    switch (rule.kind) {
        case Kind::Choice: {
            // Tries one choice at a time and needs a whole, case-sensitive match. For "auto|0|2|4"
            // and the value "2" it compares auto, 0 and then 2, and accepts; "24" matches none and
            // is refused at the last choice.
            std::string_view rest = rule.choices;
            for (;;) {
                const size_t bar = rest.find('|');
                // On the last choice bar is npos, and substr then takes all that remains, so the
                // comparison has to come before the npos test.
                if (rest.substr(0, bar) == value) return true;
                if (bar == std::string_view::npos) return false;
                rest.remove_prefix(bar + 1);
            }
        }
        default:
            return true;
    }
}

std::string AllowedText(const Rule& rule) {
    switch (rule.kind) {
        case Kind::Choice: {
            // Each pass moves one choice from rest to text, and the last choice stays in rest.
            // "auto|0|2|4" leaves "auto, 0, 2" and "4", joined as "auto, 0, 2 or 4"; a single
            // choice comes back alone.
            std::string text, rest = rule.choices;
            for (size_t bar; (bar = rest.find('|')) != std::string::npos;) {
                text += (text.empty() ? "" : ", ") + rest.substr(0, bar);
                rest.erase(0, bar + 1);
            }
            return text.empty() ? rest : text + " or " + rest;
        }
        case Kind::Address:
            return "an address";
        case Kind::File:
            return "a file";
        default:
            return "any text";
    }
}

bool Load(const std::string& path) {
    // Read by hand, not through a stream: a folder, a device or a file that cannot be read
    // is one log line, never an exception.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            Log("settings: no build settings file at " + path);
        else
            Log("settings: cannot read the build settings file " + path + ": " +
                std::strerror(errno));
        return false;
    }
    struct stat st;
    std::string why;
    // Asks the open descriptor, not the path, so the file examined is the file read. O_NONBLOCK
    // above keeps the open from waiting on a pipe that has no writer.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is not a file";
    } else if (st.st_size > static_cast<off_t>(kMaxFileBytes)) {
        why = "it is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    }
    std::string text;
    // An empty why means no failure so far; setting it ends the loop and keeps the text from being
    // loaded. End of file leaves it empty.
    while (why.empty()) {
        char buffer[16384];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // Counted again here because the file may have grown since fstat; text passes the limit by
        // one buffer at most.
        if (text.size() > kMaxFileBytes)
            why = "it is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    }
    close(fd);
    if (why.empty()) return LoadText(text, path);
    Log("settings: cannot read the build settings file " + path + ": " + why);
    return false;
}

bool LoadText(std::string_view text, const std::string& name) {
    // Must come before the parse, so that the parser is never given text nested deeper than the
    // limit.
    if (NestingDepth(text) > kMaxDepth) {
        Log("settings: the build settings file " + name + " is nested too deeply");
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log("settings: the build settings file " + name + " is not a JSON object");
        return false;
    }
    // Merges into the map: a key the file does not mention keeps its earlier value, and a key
    // without a rule is stored as free text.
    for (auto& [key, value] : j.items()) {
        if (Overridden().contains(key)) continue;
        const Rule* rule = RuleFor(key);
        const bool checked = rule && rule->kind == Kind::Choice;
        if (!value.is_string()) {
            Log("settings: build setting '" + key + "' is not a text; " +
                (checked ? "the default " + std::string(rule->fallback) + " is used"
                         : std::string("ignored")));
            // Replaces a value from an earlier load too, whereas a free-text key of the wrong type
            // keeps what it had.
            if (checked) Values()[key] = rule->fallback;
            continue;
        }
        std::string text = value.get<std::string>();
        if (checked && !Accepts(*rule, text)) {
            // The value stays out of the line, as every build setting's does.
            Log("settings: build setting '" + key + "' in " + name + " is not " +
                AllowedText(*rule) + "; the default " + rule->fallback + " is used");
            text = rule->fallback;
        }
        Values()[key] = std::move(text);
    }
    return true;
}

// An absent key and one set to empty text look the same to the caller.
std::string Get(std::string_view key) {
    auto it = Values().find(key);
    return it == Values().end() ? std::string() : it->second;
}

// Stores the value as given, replacing any earlier one; checking it with Accepts is up to the
// caller.
void Set(std::string_view key, std::string_view value) {
    Values()[std::string(key)] = std::string(value);
    Overridden().insert(std::string(key));
}

// An empty variable counts as unset and gives the folder compiled in.
std::string AssetsFolder() {
    if (const char* env = std::getenv("VEXLOR_ASSETS"); env && *env) return env;
    return VEXLOR_ASSETS_DIR;
}

}  // namespace vx::BuildSettings
