/*
 * Forwards each call to the settings store found through the context at that moment, keeping no
 * reference between calls.
 */
#include "core/EngineContext.h"
#include "storage/SettingsStore.h"

namespace vx::Settings {

namespace {
SettingsStore& Store() {
    return Context().Get<SettingsStore>();
}
}  // namespace

// SetInt accepts 64 bits but this clamps: a stored 5000000000 reads as 2147483647.
int GetInt(std::string_view key) {
    return Store().GetInt(key);
}
void SetInt(std::string_view key, int64_t value) {
    Store().SetInt(key, value);
}
std::string GetString(std::string_view key) {
    return Store().GetString(key);
}
void SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
// Tells a stored 0 or empty string from an absent key, which the getters cannot.
bool HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

}  // namespace vx::Settings
