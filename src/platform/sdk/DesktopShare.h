#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/AndroidBridge.h"

namespace vx {

// The desktop's stand-in for the plugin's share class ("nembra.nativeactivity.NativeShare"):
// shareImage(title, message, Base64 of a PNG) decodes the picture, checks that it is a PNG and
// saves it in the data folder as share-<time>.png, logging the file's path — the desktop's share
// sheet. Anything else is logged and dropped. Either way the player sees what became of it: a
// card (sdk/PushToast.h) "Saved to" over the file's name, or one that says it could not be saved.
class DesktopShare final : public AndroidClass {
  public:
    static constexpr const char* kClassName = "nembra.nativeactivity.NativeShare";
    static constexpr const char* kSavedTo = "Saved to";  // the card's title, over the file's name
    static constexpr const char* kNotSaved = "The picture could not be saved";

    std::string CallStatic(std::string_view method, const std::vector<std::string>& args) override;

    // The path of the last picture saved; empty before the first.
    const std::string& lastSaved() const { return lastSaved_; }

  private:
    std::string lastSaved_;
};

}  // namespace vx
