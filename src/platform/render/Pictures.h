#pragma once

#include "render/PictureId.h"
#include "render/Texture.h"

namespace vx {

// The pictures drawn by code, so no image files ship for them:
//   Shadow     a soft round blob, black; alpha falls off to the rim (pickup shadows)
//   Circle     an anti-aliased white disc
//   Ruby       a faceted red gem (the coin icon)
//   Hand       a white pointing hand with a dark outline (the tap hint)
//   SoundOn, SoundOff   a white speaker with waves, or with a cross
// and a flat icon set, white on transparent so that the Image colour tints it:
//   Play          a rounded triangle pointing right
//   Replay        an arrow around a circle, counter-clockwise
//   Home          a house with a chimney and a door
//   Settings      a gear with a hole
//   Trophy        a cup with handles, stem and base
//   Medal         a ribbon above a disc with a star cut out
//   Share         three nodes joined by two links
//   Like          a thumbs-up
//   Video         a camera body and its lens
//   Gift          a box with a lid, ribbon and bow
//   Star, Rate   a five-pointed star
//   Check         a tick mark
//   Warning       a rounded triangle with an exclamation mark cut out
//   Back          an arrow pointing left
//   Character     a cube in isometric view, its three faces of different opacity
//   Leaderboard   three bars, podium order (second, first, third)
//   Close         an X
//   Coins         two coins, the front one marked with a gem
//   Lock          a padlock with a keyhole
//   Info          an i cut out of a disc
// None and Round are no pictures (see PictureId).
namespace Pictures {

// Fills `out` (RGBA, rows bottom-up) and returns true when `id` is one of the above.
bool Make(PictureId id, Texture& out);
// Names the pictures' code of this build: a picture kept by a build whose pictures' code was
// other is not this one's.
const char* Version();
// The picture's name as logs and test messages show it ("ruby", "soundOn").
const char* Name(PictureId id);

}  // namespace Pictures

}  // namespace vx
