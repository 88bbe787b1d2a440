#include "scene/Layouts.h"

#include <cassert>

namespace {

// Platform lengths, centre first, alternating with the side; odd counts end in the centre.
SetLayout Build(bool isRight, std::initializer_list<float> lengths) {
    SetLayout set{isRight, 0, {}};
    const int side = isRight ? 1 : -1;
    float z = 0;
    int i = 0;
    for (float len : lengths) {
        const float z0 = i == 0 ? 0.0f : z - Layouts::kOverlap;
        set.segments.push_back({i % 2 == 0 ? 0 : side, z0, z0 + len});
        z = z0 + len;
        ++i;
    }
    assert(set.segments.size() % 2 == 1 && "a set ends in the centre lane");
    set.size = z;
    assert(set.size >= Layouts::kMinimumSetLength);
    return set;
}

}  // namespace

std::vector<SetLayout> Layouts::Sets() {
    return {
        // The first three are the calm ones of a run's start; the first carries the colour
        // switcher.
        Build(true, {12, 9, 10, 9, 10, 9, 13}),
        Build(false, {10, 8, 9, 8, 9, 8, 9, 8, 10}),
        Build(true, {11, 10, 11, 10, 11, 10, 9}),
        Build(false, {6, 5, 7, 4, 6, 5, 7, 4, 6, 5, 7, 4, 6, 5, 8}),
        Build(true, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 8}),
        Build(false, {14, 4, 4, 4, 14, 4, 4, 4, 14, 4, 9}),
        Build(true, {4, 9, 4, 9, 4, 9, 4, 9, 4, 9, 4, 9, 5}),
        Build(false, {8, 4, 8, 4, 8, 4, 8, 4, 8, 4, 8, 4, 10}),
        Build(true, {7, 7, 4, 4, 7, 7, 4, 4, 7, 7, 4, 4, 7, 7, 5}),
        Build(false, {6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6}),
    };
}

std::vector<Theme> Themes::All() {
    auto rgb = [](int r, int g, int b) { return vx::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1); };
    return {
        {rgb(126, 206, 222), rgb(250, 140, 80)},  // lagoon sky, tangerine floor
        {rgb(255, 206, 158), rgb(94, 63, 140)},   // apricot dusk, plum floor
        {rgb(176, 232, 200), rgb(35, 64, 112)},   // mint, navy
        {rgb(206, 192, 240), rgb(250, 176, 52)},  // lavender, amber
        {rgb(34, 38, 66), rgb(72, 214, 224)},     // night, neon cyan
        {rgb(250, 206, 214), rgb(22, 138, 136)},  // blush, teal
    };
}
