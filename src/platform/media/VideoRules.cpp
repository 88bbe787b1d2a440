// What the video player accepts, the same in every build: the clip's size and where it comes from.
#include <cstdint>
#include <string>

#include "media/VideoDecoder.h"

namespace vx {

std::string VideoDecoder::SizeRefusal(int width, int height) {
    if (width > 0 && height > 0 && width <= kMaxClipSide && height <= kMaxClipSide &&
        static_cast<int64_t>(width) * height <= kMaxClipPixels)
        return "";
    return std::to_string(width) + "x" + std::to_string(height) + ", over the " +
           std::to_string(kMaxClipSide) + " a side and 1280x720 pixels a clip may have";
}

bool VideoDecoder::LocalPath(const std::string& url, std::string& path) {
    if (url.empty()) return false;
    if (url.rfind("file://", 0) == 0) {
        path = url.substr(7);
    } else if (url.rfind("file:", 0) == 0) {
        path = url.substr(5);
    } else if (url.find("://") != std::string::npos || url.find(':') < url.find('/')) {
        return false;  // another protocol ("https://", "blob:", "concat:", "subfile,,...:")
    } else {
        path = url;
    }
    return !path.empty();
}

}  // namespace vx
