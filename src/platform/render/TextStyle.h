#pragma once

#include <cstdint>

namespace vx {

enum class TextAlign { Left, Center, Right };

// The typeface a text is set in: body text, or the display face of titles and numbers.
enum class TextFace : uint8_t { Body, Display };

}  // namespace vx
