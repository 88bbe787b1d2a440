#pragma once

#include <string_view>

#include "ui/RawImage.h"

namespace vx {

// The pictures the game names and the renderer draws by code, so no image files ship for them:
//   "shadow"   a soft round blob, black; alpha falls off to the rim (pickup shadows)
//   "circle"   an anti-aliased white disc
//   "ruby"     a faceted red gem (the coin icon)
//   "hand"     a white pointing hand with a dark outline (the tap hint)
//   "soundOn", "soundOff"   a white speaker with waves, or with a cross
// "round" is no picture: it is a rounded rectangle drawn by the UI shader.
namespace Pictures {

// Fills `out` (RGBA, rows bottom-up) and returns true when `name` is one of the above.
bool Make(std::string_view name, Texture& out);

}  // namespace Pictures

}  // namespace vx
