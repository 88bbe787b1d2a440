#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vx {

// The build's settings (ids, addresses, credentials): a JSON object of text values in
// assets/build-settings.json, each overridable on the command line with --setting KEY=VALUE.
// Their values are never written to the log.
namespace BuildSettings {

// What one build setting may hold. Ids, credentials, addresses and files are free text (an
// address is checked where it is used); a choice is checked wherever a value comes in, the
// command line and the file alike.
struct Rule {
    enum class Kind { Text, Address, File, Choice };
    const char* key;
    Kind kind = Kind::Text;
    const char* choices = "";  // Choice: the allowed values, separated by '|'
    // Choice: what a file's value that is not allowed gives way to.
    const char* fallback = "";
};

// Every build setting the game reads, in the order of assets/build-settings.json.
std::span<const Rule> Rules();
// The rule for `key`, or null for a key the game does not read.
const Rule* RuleFor(std::string_view key);
// Whether `value` is allowed by `rule`.
bool Accepts(const Rule& rule, std::string_view value);
// What `rule` allows, for a message: "true or false", "auto, 0, 2 or 4", ...
std::string AllowedText(const Rule& rule);

// Loads the file; false when it is missing, not a file (a folder), unreadable, over 1 MiB,
// nested more than 32 deep or not a JSON object: one log line (never the contents) and the
// values stay as they were (the defaults). Values that are not texts are skipped, a line each.
// A value its rule does not allow is one log line (never the value) and gives way to the rule's
// fallback. Keys already set by an override keep the override.
bool Load(const std::string& path);
// The same for the file's text; `name` is what the log calls it.
bool LoadText(std::string_view text, const std::string& name);
// "" when absent.
std::string Get(std::string_view key);
void Set(std::string_view key, std::string_view value);
// The folder of the game's assets: the build's own unless VEXLOR_ASSETS is set.
std::string AssetsFolder();
}  // namespace BuildSettings

}  // namespace vx
