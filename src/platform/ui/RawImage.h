/*
 * Gives a UI graphic a texture that it co-owns through a shared pointer.
 */
#pragma once

#include <memory>

#include "render/Texture.h"
#include "ui/Graphic.h"

namespace vx {

class RawImage : public ComponentOf<RawImage, Graphic> {
  public:
    std::shared_ptr<Texture> texture;
};

}  // namespace vx
