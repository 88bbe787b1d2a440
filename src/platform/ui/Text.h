#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/TextStyle.h"
#include "sys/Utf8.h"
#include "ui/Graphic.h"

namespace vx {

class Text : public ComponentOf<Text, Graphic> {
  public:
    // No label draws more than this, wherever its text came from: the renderer, the frame's
    // damage hash and the glyph rasteriser see only `Drawn(text)`, so a label's cost is bounded
    // however long the text it holds.
    static constexpr size_t kMaxCharacters = 256;
    static constexpr size_t kMaxLines = 8;

    std::string text;
    float fontSize = 48;  // canvas units
    bool bold = true;     // Body: the bold cut; the display face has one cut
    TextFace face = TextFace::Body;
    TextAlign align = TextAlign::Center;

    void SetText(std::string_view t) { text.assign(t.data(), t.size()); }

    // The part of `t` a label draws: its first kMaxCharacters characters, of those the first
    // kMaxLines lines; never a split UTF-8 sequence.
    static std::string_view Drawn(std::string_view t) {
        return Utf8::FirstLines(Utf8::Prefix(t, kMaxCharacters), kMaxLines);
    }
};

}  // namespace vx
