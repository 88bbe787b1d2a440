#pragma once

#include <string>

#include "ui/Graphic.h"

namespace vx {

// A picture in the UI. `sprite` names a picture the renderer knows ("" draws a plain rectangle in
// the colour; "round" a rounded one; other names come from the art made by code).
class Image : public ComponentOf<Image, Graphic> {
public:
    std::string sprite;
    float cornerRadius = 0;
};

}  // namespace vx
