#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/AndroidBridge.h"

namespace vx {

// The desktop's stand-in for the plugin class that asks the current activity's package manager
// for another app's launch intent: getLaunchIntentForPackage(package name) answers the intent,
// or "" when the app is not installed. On the desktop no other app is installed, except the
// packages the build setting "installed_packages" lists (separated by commas).
class DesktopPackageManager final : public AndroidClass {
  public:
    static constexpr const char* kClassName = "nembra.nativeactivity.PackageManager";

    std::string CallStatic(std::string_view method, const std::vector<std::string>& args) override;
};

}  // namespace vx
