#pragma once

#include <string>
#include <string_view>

namespace vx {
struct Texture;
}

// Hands a picture to the publisher's Android share plugin.
class ShareAPI {
  public:
    static constexpr const char* kShareClass = "nembra.nativeactivity.NativeShare";

    // Encodes `texture` as PNG and passes it as standard Base64 text with the title and message
    // to the plugin's shareImage. Returns nothing and reports nothing.
    static void ShareImage(std::string_view title, std::string_view message,
                           const vx::Texture& texture);
};
