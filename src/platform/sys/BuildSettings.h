#pragma once

#include <string>
#include <string_view>

namespace vx {

// The build's settings (ids, addresses, credentials): a JSON object of text values in
// assets/build-settings.json, each overridable on the command line with --setting KEY=VALUE.
// Their values are never written to the log.
namespace BuildSettings {
// Loads the file; false (logged, without the contents) when it is missing or not a JSON object
// of texts. Keys already set by an override keep the override.
bool Load(const std::string& path);
// "" when absent.
std::string Get(std::string_view key);
void Set(std::string_view key, std::string_view value);
// The folder of the game's assets: the build's own unless VEXLOR_ASSETS is set.
std::string AssetsFolder();
}  // namespace BuildSettings

}  // namespace vx
