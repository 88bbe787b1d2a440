#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/Graphic.h"

namespace vx {

enum class TextAlign { Left, Center, Right };

// The typeface a text is set in: body text, or the display face of titles and numbers.
enum class TextFace : uint8_t { Body, Display };

class Text : public ComponentOf<Text, Graphic> {
  public:
    std::string text;
    float fontSize = 48;  // canvas units
    bool bold = true;     // Body: the bold cut; the display face has one cut
    TextFace face = TextFace::Body;
    TextAlign align = TextAlign::Center;

    void SetText(std::string_view t) { text.assign(t.data(), t.size()); }
};

}  // namespace vx
