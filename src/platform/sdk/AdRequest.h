#pragma once

namespace vx {

// What an ad is asked for with: no keywords, no targeting, no test devices.
struct AdRequest {};

// A banner as wide as the screen, its height chosen by the ad network for the screen.
enum class AdSize { SmartBanner };

enum class AdPosition { Bottom };

}  // namespace vx
