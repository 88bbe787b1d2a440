#pragma once

#include "core/Component.h"
#include "render/Color.h"

namespace vx {

// What UI elements that draw have in common: a colour and whether the UI hit test sees them.
class Graphic : public Component {
  public:
    Color color{1};
    bool raycastTarget = true;
};

}  // namespace vx
