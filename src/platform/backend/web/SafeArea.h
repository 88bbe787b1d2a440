#pragma once

namespace vx {

// The parts of the screen at its edges that a phone's rounded corners, notch or home bar may
// cover, in the game's drawable pixels: the page's CSS env(safe-area-inset-*) times the
// device pixel ratio. All zero outside a browser, and in a browser that gives none.
struct SafeAreaInsets {
    float top = 0;
    float right = 0;
    float bottom = 0;
    float left = 0;
};

SafeAreaInsets PageSafeArea();

}  // namespace vx
