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
// and a flat icon set, white on transparent so that the Image colour tints it:
//   "play"        a rounded triangle pointing right
//   "replay"      an arrow around a circle, counter-clockwise
//   "home"        a house with a chimney and a door
//   "settings"    a gear with a hole
//   "trophy"      a cup with handles, stem and base
//   "medal"       a ribbon above a disc with a star cut out
//   "share"       three nodes joined by two links
//   "like"        a thumbs-up
//   "video"       a camera body and its lens
//   "gift"        a box with a lid, ribbon and bow
//   "star", "rate"   a five-pointed star
//   "check"       a tick mark
//   "warning"     a rounded triangle with an exclamation mark cut out
//   "back"        an arrow pointing left
//   "character"   a cube in isometric view, its three faces of different opacity
//   "leaderboard" three bars, podium order (second, first, third)
//   "close"       an X
//   "coins"       two coins, the front one marked with a gem
//   "lock"        a padlock with a keyhole
//   "info"        an i cut out of a disc
// "round" is no picture: it is a rounded rectangle drawn by the UI shader.
namespace Pictures {

// Fills `out` (RGBA, rows bottom-up) and returns true when `name` is one of the above.
bool Make(std::string_view name, Texture& out);

}  // namespace Pictures

}  // namespace vx
