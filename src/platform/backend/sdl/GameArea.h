#pragma once

#include <glm/vec2.hpp>

#include "core/Insets.h"

namespace vx {

// Where the game's picture sits in the window, in pixels; x, y from bottom-left. The game takes
// any shape between two aspects: a drawable within them is filled whole, and one beyond them
// gets the largest rectangle of the nearest of the two, centred, with bars on the two other
// sides.
struct GameArea {
    int x = 0, y = 0, width = 0, height = 0;

    // Aspects are width / height: `widest` is the widest shape the game takes (9:16 for the
    // portrait game), `tallest` the tallest (9:22); tallest <= widest.
    static GameArea Fit(int drawableWidth, int drawableHeight, float widest, float tallest);
    // One shape only.
    static GameArea Fit(int drawableWidth, int drawableHeight, float aspect) {
        return Fit(drawableWidth, drawableHeight, aspect, aspect);
    }

    // The bars on each side of the area in a drawable of that size.
    Insets Bars(int drawableWidth, int drawableHeight) const;

    // A window point (SDL's: top-left origin, window units) to game-area pixels (bottom-left
    // origin). `pixelsPerUnit` is drawable pixels per window unit (2 on a doubled-density screen).
    glm::vec2 FromWindow(glm::vec2 windowPoint, int drawableHeight, glm::vec2 pixelsPerUnit) const;
    bool Contains(glm::vec2 gamePoint) const;
    glm::vec2 Clamp(glm::vec2 gamePoint) const;

    bool operator==(const GameArea&) const = default;
};

}  // namespace vx
