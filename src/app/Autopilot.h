#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Engine.h"

// Plays the game the way a player does: only by pressing the pointer. Before every frame it looks
// at the cube and the ground ahead, simulates the lane change a tap would start, and taps in the
// middle of the span of frames in which that change lands on ground. Told to miss, it stops
// tapping once the score has reached the given value, and the cube runs off the next edge.
class Autopilot {
public:
    explicit Autopilot(std::optional<int> missAfter = std::nullopt) : missAfter_(missAfter) {}

    // Call before engine.Step(); it may push input events into the engine.
    void BeforeFrame(vx::Engine& engine, float frameTime);

    int taps() const { return taps_; }

    // The ground boxes the cube's ray may hit, gathered once per plan.
    struct Box {
        glm::vec3 lo, hi;
        bool isRight;
    };

private:
    bool PlanTap(float frameTime, int& framesFromNow);
    void GatherGround(uint32_t mask);

    std::vector<Box> ground_;
    std::optional<int> missAfter_;
    int plannedIn_ = -1;  // frames until the planned tap; -1: none planned
    int sceneLoads_ = -1;
    int framesInScene_ = 0;
    int taps_ = 0;
};
