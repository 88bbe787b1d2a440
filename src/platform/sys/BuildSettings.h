#pragma once

#include <string>
#include <string_view>

namespace vx {

// The build's settings (ids, addresses, credentials): a JSON object of text values in
// assets/build-settings.json, each overridable on the command line with --setting KEY=VALUE.
// Their values are never written to the log.
namespace BuildSettings {
// Loads the file; false when it is missing, not a file (a folder), unreadable, over 1 MiB,
// nested more than 32 deep or not a JSON object: one log line (never the contents) and the
// values stay as they were (the defaults). Values that are not texts are skipped, a line each.
// Keys already set by an override keep the override.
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
