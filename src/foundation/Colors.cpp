/*
 * Scales components from 0-255 to 0-1 by dividing by 255, without clamping: 51 becomes 0.2.
 */
#include "foundation/Colors.h"

vx::Color Colors::RGBA(float r, float g, float b, float a) {
    return vx::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

vx::Color Colors::RGB(float r, float g, float b) {
    return RGBA(r, g, b, 255.0f);
}

vx::Color Colors::Alpha(vx::Color color, float a) {
    color.a = a / 255.0f;
    return color;
}
