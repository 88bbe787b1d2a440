#pragma once

#include "render/PictureId.h"
#include "ui/Graphic.h"

namespace vx {

// A picture in the UI, tinted by the colour: None draws a plain rectangle, Round a rounded one
// (cornerRadius, or 24 canvas units when that is 0); the others are drawn by code
// (render/Pictures.h). A corner radius above 0 rounds any picture's rectangle.
class Image : public ComponentOf<Image, Graphic> {
  public:
    PictureId sprite = PictureId::None;
    float cornerRadius = 0;
};

}  // namespace vx
