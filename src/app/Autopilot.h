#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Engine.h"

// Plays the game the way a player does: only by pressing the pointer. On the home menu it presses
// the Play button, after a fall (when asked to) the Replay or the Home button: a press at the
// button's place on screen once the button has come to rest, and the release there in the next
// frame. During a run it looks, before every frame, at the cube and the ground ahead, simulates
// the lane change a tap would start, and taps in the middle of the span of places from which that
// change lands on ground: in the frame that starts nearest to it, so frames of uneven length (a
// window's real frame times) tap where fixed ones do. Told to miss, it stops tapping once the score
// has reached the given value, and the cube runs off the next edge.
class Autopilot {
  public:
    // With `missStep`, each run after the first misses that many points later than the one before.
    explicit Autopilot(std::optional<int> missAfter = std::nullopt, int missStep = 0)
        : missAfter_(missAfter), missStep_(missStep) {}

    // Call before engine.Step(); it may push input events into the engine.
    void BeforeFrame(vx::Engine& engine, float frameTime);

    // Whether a fall is followed by a press on Replay.
    void SetReplay(bool replay) { replay_ = replay; }
    // Whether a fall is followed by a press on Home, whatever SetReplay said. Either way a
    // full-screen ad over the game-over screen is closed first, by its close button.
    void SetHome(bool home) { home_ = home; }

    // Where a run's taps go instead of the engine's input: a benchmark hands them to the
    // platform's own event queue, as a finger's would arrive. Such a tap is read by the next
    // frame, so it is chosen one frame ahead.
    void SetTapSink(std::function<void(glm::vec2)> sink) { tapSink_ = std::move(sink); }

    int taps() const { return taps_; }
    int buttonPresses() const { return buttonPresses_; }

    // The ground boxes the cube's ray may hit, gathered once per plan.
    struct Box {
        glm::vec3 lo, hi;
        bool isRight;
    };

  private:
    // The place along the run (the cube's z) where the next tap should go; false for no tap yet.
    bool PlanTap(float frameTime, float& tapAtZ);
    // Presses the named button when it is on screen, at rest and not covered.
    void PressButton(vx::Engine& engine, const char* name);
    void GatherGround(uint32_t mask);

    std::vector<Box> ground_;
    std::optional<int> missAfter_;
    int missStep_ = 0;
    std::optional<float> plannedZ_;  // where the planned tap goes, while one is planned
    int sceneLoads_ = -1;
    int framesInScene_ = 0;
    int taps_ = 0;
    int buttonPresses_ = 0;
    bool replay_ = false;
    bool home_ = false;
    std::optional<glm::vec2> releaseAt_;  // the second half of a button press, next frame
    std::optional<glm::vec2> lastButtonPlace_;
    std::function<void(glm::vec2)> tapSink_;
    bool tapInFlight_ = false;  // a tap handed to the sink that no frame has read yet
};
