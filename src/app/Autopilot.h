#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Engine.h"

// Plays the game the way a player does: only by pressing the pointer. On the home menu it presses
// the Play button, after a fall (when asked to play on) the Replay button: a press at the
// button's place on screen once the button has come to rest, and the release there in the next
// frame. During a run it looks, before every frame, at the cube and the ground ahead, simulates
// the lane change a tap would start, and taps in the middle of the span of frames in which that
// change lands on ground. Told to miss, it stops tapping once the score has reached the given
// value, and the cube runs off the next edge.
class Autopilot {
  public:
    explicit Autopilot(std::optional<int> missAfter = std::nullopt) : missAfter_(missAfter) {}

    // Call before engine.Step(); it may push input events into the engine.
    void BeforeFrame(vx::Engine& engine, float frameTime);

    // Whether a fall is followed by a press on Replay.
    void SetReplay(bool replay) { replay_ = replay; }

    int taps() const { return taps_; }
    int buttonPresses() const { return buttonPresses_; }

    // The ground boxes the cube's ray may hit, gathered once per plan.
    struct Box {
        glm::vec3 lo, hi;
        bool isRight;
    };

  private:
    bool PlanTap(float frameTime, int& framesFromNow);
    // Presses the named button when it is on screen, at rest and not covered.
    void PressButton(vx::Engine& engine, const char* name);
    void GatherGround(uint32_t mask);

    std::vector<Box> ground_;
    std::optional<int> missAfter_;
    int plannedIn_ = -1;  // frames until the planned tap; -1: none planned
    int sceneLoads_ = -1;
    int framesInScene_ = 0;
    int taps_ = 0;
    int buttonPresses_ = 0;
    bool replay_ = false;
    std::optional<glm::vec2> releaseAt_;  // the second half of a button press, next frame
    std::optional<glm::vec2> lastButtonPlace_;
};
