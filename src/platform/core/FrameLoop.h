#pragma once

#include <cstdint>
#include <functional>

namespace vx {

class Engine;
class FrameLoop;

// What the frame loop needs from a platform: the window build (SdlBackend), headless runs
// (HeadlessBackend) and the tests' scripted backend all fill this contract.
class LoopBackend {
  public:
    virtual ~LoopBackend() = default;
    // Moves the platform's pending events into engine.input(); a hide or minimise becomes an
    // AppPause there, the return an AppResume, a close a Quit.
    virtual void PumpEvents(Engine& engine) = 0;
    // Hands the frame the engine's last step drew to the screen.
    virtual void Present() = 0;
    // Monotonic seconds.
    virtual double Now() = 0;
    // Sleeps, with no regard for events.
    virtual void Sleep(double seconds) = 0;
    // Sleeps until an event arrives, Wake() is called or `seconds` pass.
    virtual void WaitForEvents(double seconds) = 0;
    // Ends the wait for events in progress at once, or the next one if none is; safe from any
    // thread. The loop has it called when another thread posts to the engine.
    virtual void Wake() {}
    // The window is minimised, hidden or in the background: nothing can be seen.
    virtual bool hidden() const = 0;
    // The frame drawn last is the picture already on screen, so presenting it changes nothing.
    virtual bool frameUnchanged() const { return false; }
};

struct LoopOptions {
    uint64_t frames = 0;  // frames to step; 0: until the engine is asked to quit
    // > 0: every frame is this many seconds long whatever the clock says (headless runs,
    // screenshots, benchmarks: deterministic); 0: the real time since the previous frame.
    float fixedStep = 0;
    // Sleep to the engine's target frame rate, whether or not the swap waits for vsync.
    bool pace = true;
    // A press, a release or the back key that arrives during the sleep to the beat ends it: the
    // frame that reads it starts at once, and the beat starts anew from that frame. A pointer's
    // moves never end it.
    bool wakeOnPress = true;
    // While the picture stands still (nothing moves, no input), step at idleRate instead and
    // wake at once on input.
    bool idle = true;
    int idleRate = 10;
    // Frames of standing picture before the rate drops.
    int idleAfter = 3;
    // After restAfter seconds with no input, a picture that keeps moving (a menu's endless
    // motions) steps at restRate, waking at once on input; restRate 0 keeps the full rate.
    int restRate = 30;
    double restAfter = 10;
    // Called before each step with its frame time; it may push input (the autopilot).
    std::function<void(Engine&, float)> beforeFrame;
    // Called after each step; returning false ends the loop.
    std::function<bool(Engine&)> afterFrame;
    // Called at the end of every turn that goes on, a frame or a wait while hidden: what must
    // be heard even when no frame runs (a request for the loop's counts).
    std::function<void(const FrameLoop&)> afterTurn;
};

// The one frame loop: events, the frame, the picture, the pacing. Hidden, it draws nothing and
// waits for events; the pause reaches the game as soon as the window goes, through a frame that
// runs the game's pause handling without drawing. A task posted from another thread wakes the
// wait, hidden or idle; hidden, every wake delivers what was posted and polls the network
// (Engine::DeliverPosted) with no frame.
class FrameLoop {
  public:
    struct Stats {
        uint64_t stepped = 0;           // frames stepped, hidden ones included
        uint64_t presented = 0;         // frames handed to the screen
        uint64_t hiddenSteps = 0;       // undrawn frames that delivered events while hidden
        uint64_t hiddenDeliveries = 0;  // hidden turns that delivered what was posted, no frame
        uint64_t idleFrames = 0;        // frames stepped at the idle rate
        uint64_t restFrames = 0;        // frames stepped at the resting rate
        uint64_t skippedPresents = 0;   // unchanged frames not handed to the screen
        uint64_t sleeps = 0;            // sleeps to the beat between frames
        uint64_t waits = 0;      // waits for events: hidden, or at the idle or the resting rate
        uint64_t beatWaits = 0;  // waits for a press within the sleeps to the beat
    };

    // The loop wakes the backend for the engine's posts while it lives.
    FrameLoop(Engine& engine, LoopBackend& backend, LoopOptions options = {});
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Runs until the frame budget is spent, the engine quits or afterFrame says stop. Returns the
    // frames stepped by this call.
    uint64_t Run();
    // One turn of the loop: a frame stepped and presented, or, hidden, a wait. False once the
    // loop should end.
    bool Turn();

    const Stats& stats() const { return stats_; }

  private:
    void Pace(double now);
    // Sleeps to deadline_; returns early, with the beat forgotten, when a press arrives.
    void SleepToBeat(double now);

    Engine& engine_;
    LoopBackend& backend_;
    LoopOptions options_;
    Stats stats_;
    uint64_t framesRun_ = 0;
    double last_ = -1;      // clock at the previous frame; < 0 before the first
    double deadline_ = -1;  // when the next frame is due
    bool wasHidden_ = false;
    bool idling_ = false;
    bool resting_ = false;
    double lastInput_ = -1;  // clock at the last frame that heard input; < 0 before the first
    int pacedFps_ = 0;       // the rate the current beat was set for
    int stillFrames_ = 0;
};

}  // namespace vx
