#pragma once

#include <cstdint>

#include "core/FrameLoop.h"

namespace vx {

class Engine;

// The backend of tests and of --headless runs: no window, sound or GPU, and a clock of its own
// that only moves when the loop sleeps or waits, so a headless run takes no real time to wait
// and gives the same frames on every machine. It can be told to hide, as a minimised window
// would be, which pauses the game as on a phone.
class HeadlessBackend : public LoopBackend {
  public:
    void PumpEvents(Engine& engine) override;
    void Present() override { ++presented_; }
    double Now() override { return clock_; }
    void Sleep(double seconds) override { clock_ += seconds > 0 ? seconds : 0; }
    void WaitForEvents(double seconds) override { Sleep(seconds); }
    bool hidden() const override { return hidden_; }

    // Hides or shows the pretend window; the change reaches the engine at the next pump.
    void SetHidden(bool hidden);
    uint64_t presented() const { return presented_; }

  private:
    double clock_ = 0;
    bool hidden_ = false;
    bool changed_ = false;
    uint64_t presented_ = 0;
};

// Steps `engine` headless: `frames` frames (0: until it quits) of `frameTime` seconds each,
// through the one frame loop. Returns the frames stepped.
uint64_t StepHeadless(Engine& engine, uint64_t frames, float frameTime = 1.0f / 60.0f);

}  // namespace vx
