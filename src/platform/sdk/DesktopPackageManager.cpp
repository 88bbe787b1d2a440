/*
 * Answers a launch-intent query from a comma-separated build setting: a listed package gets an
 * intent string, any other an empty one.
 */
#include "sdk/DesktopPackageManager.h"

#include "sys/BuildSettings.h"
#include "sys/Log.h"

namespace vx {

namespace {

bool Listed(const std::string& list, const std::string& package) {
    size_t from = 0;
    // The bound includes the size, so the text after the last comma is read too, even when empty.
    // In "a.b, c.d" the second item starts at 4 and loses its leading space before the comparison.
    while (from <= list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        std::string_view item(list.data() + from, comma - from);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        // Whole items are compared, so "com.app" does not match a listed "com.app.two".
        if (!item.empty() && item == package) return true;
        from = comma + 1;
    }
    return false;
}

}  // namespace

std::string DesktopPackageManager::CallStatic(std::string_view method,
                                              const std::vector<std::string>& args) {
    if (method != "getLaunchIntentForPackage" || args.size() != 1) {
        Log("android: PackageManager has no " + std::string(method));
        return {};
    }
    if (args[0].empty() || !Listed(BuildSettings::Get("installed_packages"), args[0])) return {};
    return "intent:#Intent;action=android.intent.action.MAIN;package=" + args[0] + ";end";
}

}  // namespace vx
