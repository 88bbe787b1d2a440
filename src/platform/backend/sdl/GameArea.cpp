/*
 * Fits the picture into the drawable and maps window points onto it. Fit makes the rectangle, and
 * the other methods work from its x, y, width and height, with row 0 at the bottom.
 */
#include "sdl/GameArea.h"

#include <algorithm>
#include <cmath>

namespace vx {

GameArea GameArea::Fit(int dw, int dh, float widest, float tallest) {
    GameArea a;
    if (dw <= 0 || dh <= 0 || widest <= 0 || tallest <= 0) return a;
    const float shape = static_cast<float>(dw) / static_cast<float>(dh);
    if (shape > widest) {
        a.height = dh;
        // A 1000 by 1000 drawable with widest 0.5625 gives width 563, x 218 and a right bar of
        // 219.
        a.width = std::clamp(static_cast<int>(std::lround(dh * widest)), 1, dw);
    } else if (shape < tallest) {
        a.width = dw;
        a.height = std::clamp(static_cast<int>(std::lround(dw / tallest)), 1, dh);
    } else {
        a.width = dw;
        a.height = dh;
    }
    a.x = (dw - a.width) / 2;
    a.y = (dh - a.height) / 2;
    return a;
}

Insets GameArea::Bars(int dw, int dh) const {
    // The order is top, right, bottom, left.
    return {static_cast<float>(std::max(0, dh - y - height)),
            static_cast<float>(std::max(0, dw - x - width)), static_cast<float>(std::max(0, y)),
            static_cast<float>(std::max(0, x))};
}

glm::vec2 GameArea::FromWindow(glm::vec2 p, int drawableHeight, glm::vec2 pixelsPerUnit) const {
    // Rows count from the top in the window and from the bottom in the game: row 0 of the window
    // is row drawableHeight - 1 of the drawable.
    const glm::vec2 d = p * pixelsPerUnit;
    return {d.x - static_cast<float>(x),
            static_cast<float>(drawableHeight - 1) - d.y - static_cast<float>(y)};
}

bool GameArea::Contains(glm::vec2 g) const {
    return g.x >= 0 && g.y >= 0 && g.x < static_cast<float>(width) &&
           g.y < static_cast<float>(height);
}

glm::vec2 GameArea::Clamp(glm::vec2 g) const {
    // The max keeps the upper bound from falling below 0 on an empty area, which std::clamp does
    // not allow.
    return {std::clamp(g.x, 0.0f, static_cast<float>(std::max(0, width - 1))),
            std::clamp(g.y, 0.0f, static_cast<float>(std::max(0, height - 1)))};
}

}  // namespace vx
