#pragma once

namespace vx {

// Pixels kept clear at each edge of a rectangle.
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;

    bool operator==(const Insets&) const = default;
};

}  // namespace vx
