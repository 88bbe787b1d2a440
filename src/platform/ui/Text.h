#pragma once

#include <string>
#include <string_view>

#include "ui/Graphic.h"

namespace vx {

enum class TextAlign { Left, Center, Right };

class Text : public ComponentOf<Text, Graphic> {
  public:
    std::string text;
    float fontSize = 48;  // canvas units
    bool bold = true;
    TextAlign align = TextAlign::Center;

    void SetText(std::string_view t) { text.assign(t.data(), t.size()); }
};

}  // namespace vx
