#pragma once

#include <vector>

#include "render/Color.h"

// The shapes of the platform sets. A set runs along +z from its local origin and zig-zags
// between the centre lane (x = 0) and its own side (x = +1 or -1). Each platform after the first
// begins `kOverlap` before the previous one ends: that overlap is the moment to tap, since a lane
// change crosses the lane border about 0.14 s after the tap. A set starts and ends in the centre
// lane, so sets join anywhere.
struct SegmentLayout {
    int lane;  // 0 or the set's side
    float z0, z1;
};

struct SetLayout {
    bool isRight;
    float size;
    std::vector<SegmentLayout> segments;
};

struct Layouts {
    static constexpr float kOverlap = 1.6f;
    static constexpr float kPlatformWidth = 1.0f;
    static constexpr float kPlatformThickness = 0.4f;
    // Longer than half the retiring distance (100), so the three active sets always reach ahead.
    static constexpr float kMinimumSetLength = 62.0f;
    // The straight of the start platform before the first set: at the starting speed (8) the
    // first bend comes about 3 s after Play, time for a newcomer to read the hint.
    static constexpr float kRunIn = 16.0f;
    static constexpr float kStartSpeed = 8.0f;

    static std::vector<SetLayout> Sets();
};

struct Theme {
    vx::Color background;
    vx::Color floor;
};

struct Themes {
    static std::vector<Theme> All();
};
