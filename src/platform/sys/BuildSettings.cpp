#include "sys/BuildSettings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "sys/Log.h"

namespace vx::BuildSettings {

namespace {
std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}
std::set<std::string, std::less<>>& Overridden() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}
}  // namespace

bool Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log("settings: no build settings file at " + path);
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log("settings: the build settings file " + path + " is not a JSON object");
        return false;
    }
    for (auto& [key, value] : j.items()) {
        if (!value.is_string()) {
            Log("settings: build setting '" + key + "' is not a text; ignored");
            continue;
        }
        if (!Overridden().contains(key)) Values()[key] = value.get<std::string>();
    }
    return true;
}

std::string Get(std::string_view key) {
    auto it = Values().find(key);
    return it == Values().end() ? std::string() : it->second;
}

void Set(std::string_view key, std::string_view value) {
    Values()[std::string(key)] = std::string(value);
    Overridden().insert(std::string(key));
}

std::string AssetsFolder() {
    if (const char* env = std::getenv("VEXLOR_ASSETS"); env && *env) return env;
    return VEXLOR_ASSETS_DIR;
}

}  // namespace vx::BuildSettings
