/*
 * Lets tests build a shared colour theme from a background and a floor colour, and measure how far
 * apart two colours are.
 */
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "gameplay/ColorBank.h"

namespace vx::test {

using Theme = ColorBank::Combination;

inline Theme MakeTheme(vx::Color background, vx::Color floor) {
    return std::make_shared<ColorBank::ColorCombination>(
        ColorBank::ColorCombination{background, floor});
}

inline float Distance(const vx::Color& a, const vx::Color& b) {
    return glm::distance(a, b);
}

}  // namespace vx::test
