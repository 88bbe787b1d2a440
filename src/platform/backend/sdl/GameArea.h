#pragma once

#include <glm/vec2.hpp>

namespace vx {

// Where the game's picture sits in the window: the largest rectangle of the game's aspect that
// fits the drawable, centred, with bars on the two other sides. Pixels; x, y from bottom-left.
struct GameArea {
    int x = 0, y = 0, width = 0, height = 0;

    // `aspect` is width / height (9:16 for the portrait game).
    static GameArea Fit(int drawableWidth, int drawableHeight, float aspect);

    // A window point (SDL's: top-left origin, window units) to game-area pixels (bottom-left
    // origin). `pixelsPerUnit` is drawable pixels per window unit (2 on a doubled-density screen).
    glm::vec2 FromWindow(glm::vec2 windowPoint, int drawableHeight, glm::vec2 pixelsPerUnit) const;
    bool Contains(glm::vec2 gamePoint) const;
    glm::vec2 Clamp(glm::vec2 gamePoint) const;
};

}  // namespace vx
