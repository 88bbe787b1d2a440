#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/AndroidBridge.h"

namespace vx {

// The desktop's stand-in for the plugin's share class ("nembra.nativeactivity.NativeShare"):
// shareImage(title, message, Base64 of a PNG) decodes the picture, checks that it is a PNG and
// saves it in the data folder as share-<time>.png, logging the file's path — the desktop's share
// sheet. Anything else is logged and dropped.
class DesktopShare final : public AndroidClass {
  public:
    static constexpr const char* kClassName = "nembra.nativeactivity.NativeShare";

    std::string CallStatic(std::string_view method, const std::vector<std::string>& args) override;

    // The path of the last picture saved; empty before the first.
    const std::string& lastSaved() const { return lastSaved_; }

  private:
    std::string lastSaved_;
};

}  // namespace vx
