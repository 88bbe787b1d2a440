/*
 * Turns a texture into PNG bytes, then into Base64 text, and calls the Android share class with
 * it.
 */
#include "services/ShareAPI.h"

#include <cstdint>
#include <vector>

#include "core/EngineContext.h"
#include "render/Png.h"
#include "sdk/AndroidBridge.h"
#include "sdk/Base64.h"
#include "sys/Log.h"
#include "ui/RawImage.h"

void ShareAPI::ShareImage(std::string_view title, std::string_view message,
                          const vx::Texture& texture) {
    std::vector<uint8_t> png;
    // A picture that cannot be encoded ends the share here with one log line, so the plugin is not
    // called with an empty image.
    if (!vx::EncodePng(texture, png)) {
        vx::Log("social: the picture to share could not be encoded; dropped");
        return;
    }
    vx::Context().Get<vx::AndroidBridge>().CallStatic(
        kShareClass, "shareImage",
        {std::string(title), std::string(message), vx::Base64Encode(png)});
}
