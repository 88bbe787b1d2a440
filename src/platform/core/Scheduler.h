#pragma once

#include <cstdint>
#include <vector>

#include "core/Sequence.h"

namespace vx {

// Runs the frame-stepped sequences. Waiting sequences sit in flat lists and a heap ordered by due
// time; all of them keep their capacity, so steady play allocates nothing here.
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();

    SequenceHandle Start(Component& host, Sequence sequence);
    void Stop(uint32_t slot, uint32_t generation);
    void StopAllOf(Component& host);
    bool Running(uint32_t slot, uint32_t generation) const;

    // Frame phases: one-frame waits and timed waits that are due by the frame's time (set by
    // BeginFrame), then end-of-frame waits.
    void ResumeFrameAndTimed();
    void ResumeEndOfFrame();

    size_t ActiveCount() const { return active_; }

    // Called by the awaiters of the running sequence.
    void WaitFrame(uint32_t slot);
    void WaitEndOfFrame(uint32_t slot);
    void WaitSeconds(uint32_t slot, float seconds);
    bool WaitChild(uint32_t slot, uint32_t childSlot, uint32_t childGeneration);

    // Called at the start of every frame with its number and `now`, the scaled time since start
    // at this frame: timed waits are due against it, so they stop while the time scale is 0.
    void BeginFrame(uint64_t frame, double now) {
        frame_ = frame;
        now_ = now;
    }

  private:
    struct State {
        Sequence::CoHandle handle;
        Component* host = nullptr;
        uint32_t generation = 1;
        uint32_t prevInHost = 0, nextInHost = 0;   // slot + 1, 0 for none
        uint32_t firstWaiter = 0, nextWaiter = 0;  // sequences waiting on this one (slot + 1)
        uint32_t waitingOn = 0;                    // slot + 1 of the child awaited
        bool running = false;
        bool stopRequested = false;
        bool live = false;
    };
    struct Timed {
        double due;
        uint64_t order;
        uint64_t frame;
        uint32_t slot, generation;
    };
    struct Ref {
        uint32_t slot, generation;
        uint64_t frame;
    };

    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    void DrainReady();
    Ref RefOf(uint32_t slot) const { return {slot, states_[slot].generation, frame_}; }
    bool Valid(Ref r) const {
        return r.slot < states_.size() && states_[r.slot].live &&
               states_[r.slot].generation == r.generation;
    }

    std::vector<State> states_;
    std::vector<uint32_t> free_;
    std::vector<Ref> frameWaiters_, frameProcessing_;
    std::vector<Ref> endWaiters_, endProcessing_;
    std::vector<Ref> ready_;
    std::vector<Timed> timed_;  // a min-heap on (due, order)
    std::vector<Timed> timedDeferred_;
    uint64_t timedOrder_ = 0;
    double now_ = 0;
    uint64_t frame_ = 0;
    size_t active_ = 0;
};

}  // namespace vx
