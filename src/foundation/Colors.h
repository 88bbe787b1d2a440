#pragma once

#include "render/Color.h"

// Colours from components on the 0-255 scale.
class Colors {
  public:
    static vx::Color RGBA(float r, float g, float b, float a);
    static vx::Color RGB(float r, float g, float b);  // opaque
    // `color` with its alpha replaced by a / 255.
    static vx::Color Alpha(vx::Color color, float a);
};
