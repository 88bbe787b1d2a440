#pragma once

namespace vx {
class Engine;
}
class CrossPromotion;

// The cross-promotion thumbnail as the home menu shows it: the CrossPromotion object, kept
// across scene loads, holding its own canvas just above the home menu — the clip on a dark card
// with the promoted game's name under it, between the play button and the bottom bar, clear of
// the banner ad. The whole card takes the tap.
namespace Thumbnail {

// Canvas units on the 720x1280 reference canvas.
inline constexpr float kCardWidth = 236;
inline constexpr float kCardHeight = 186;
// Right of the middle, midway between play and the bar, so the cube standing on the path in the
// home menu stays in view.
inline constexpr float kCardCentreX = 208;  // from the centre
inline constexpr float kCardCentreY = 388;  // from the bottom
inline constexpr float kVideoWidth = 212;
inline constexpr float kVideoHeight = 119;
inline constexpr int kSortingOrder = 10;  // above the home menu, below the pop-up (50)

// Makes the object with its parts and the component, which finds them as it wakes.
CrossPromotion* Make(vx::Engine& e);

}  // namespace Thumbnail
