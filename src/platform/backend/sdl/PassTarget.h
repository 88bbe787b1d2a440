#pragma once

#include "render/FrameDamage.h"
#include "sdl/GlApi.h"

namespace vx {

// Where a frame's passes draw, as the presenter hands it to the pass drawer: a framebuffer, the
// game area's place in it and the game-area pixels to draw (the rest is left as it is).
struct PassTarget {
    GLuint framebuffer = 0;
    int x = 0, y = 0;  // the game area's bottom-left corner in the framebuffer
    int width = 0, height = 0;
    FrameDamage::Rect damage;
    // When set, the damage of this frame's list: an item whose pixels it knows to lie outside
    // `damage` is left out, as it would change no pixel drawn.
    const FrameDamage* items = nullptr;
};

}  // namespace vx
