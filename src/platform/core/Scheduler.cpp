/*
 * Steps coroutines through the phases of a frame. A step runs until its sequence awaits something,
 * which files a slot and generation in the list for that kind of wait; the phase methods later
 * resume those still valid. When a sequence ends, the ones waiting on it move to `ready_` and go
 * on within the same phase. BeginFrame has to set the frame number and time before the phases run,
 * as both decide what is due.
 */
#include "core/Scheduler.h"

#include <algorithm>
#include <cassert>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "sys/Log.h"

namespace vx {

namespace {
// Two readings of the same clock may differ in the last bits; a wait is due within this margin.
constexpr double kTimeEpsilon = 1e-7;

// The standard heap functions keep the greatest element in front, so ordering by "later" puts the
// earliest due there. Equal due times go by the order in which the waits began.
bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}

Scheduler& Current() {
    return Engine::Current().scheduler();
}
}  // namespace

Scheduler::Scheduler() {
    states_.reserve(256);
    states_.emplace_back();  // slot 0 is never used: 0 means "none" in the links
    frameWaiters_.reserve(256);
    frameProcessing_.reserve(256);
    endWaiters_.reserve(64);
    endProcessing_.reserve(64);
    ready_.reserve(64);
    timed_.reserve(256);
    timedDeferred_.reserve(16);
}

Scheduler::~Scheduler() {
    for (auto& s : states_)
        if (s.live && s.handle) s.handle.destroy();
}

// Runs the first step before returning, so the sequence may already be over when the caller gets
// its handle. From here on the scheduler owns the coroutine and destroys it.
SequenceHandle Scheduler::Start(Component& host, Sequence sequence) {
    if (!sequence) return {};
    if (!host.object().activeInHierarchy()) {
        Log("core: a sequence cannot start on the inactive object '" + host.object().name() + "'");
        return {};
    }
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(states_.size());
        states_.emplace_back();
    }
    State& s = states_[slot];
    s.handle = sequence.Release();
    s.handle.promise().id = slot;
    s.host = &host;
    s.live = true;
    s.running = false;
    s.stopRequested = false;
    s.firstWaiter = s.nextWaiter = s.waitingOn = 0;
    s.prevInHost = 0;
    s.nextInHost = host.firstSequence_;
    if (host.firstSequence_) states_[host.firstSequence_ - 1].prevInHost = slot + 1;
    host.firstSequence_ = slot + 1;
    ++active_;
    // Copied before the step: Resume may grow the table, leaving `s` dangling, or finish the
    // sequence and raise the generation.
    const uint32_t generation = s.generation;
    Resume(slot);
    return {slot, generation};
}

bool Scheduler::Running(uint32_t slot, uint32_t generation) const {
    return slot != 0 && Valid({slot, generation, 0});
}

// A coroutine may be destroyed only while suspended, so one that stops itself, directly or through
// a call it makes, is just marked here.
void Scheduler::Stop(uint32_t slot, uint32_t generation) {
    if (!Running(slot, generation)) return;
    if (states_[slot].running)
        states_[slot].stopRequested = true;  // ends when its current step suspends
    else
        Finish(slot);
}

void Scheduler::StopAllOf(Component& host) {
    uint32_t link = host.firstSequence_;
    while (link) {
        const uint32_t slot = link - 1;
        // Read before Stop, which may reset this state and its links.
        link = states_[slot].nextInHost;
        Stop(slot, states_[slot].generation);
    }
}

void Scheduler::Resume(uint32_t slot) {
    states_[slot].running = true;
    Sequence::CoHandle h = states_[slot].handle;
    h.resume();
    // The step may have started sequences and grown the table: index again.
    states_[slot].running = false;
    if (h.done() || states_[slot].stopRequested) Finish(slot);
}

void Scheduler::Finish(uint32_t slot) {
    State& s = states_[slot];
    // Unlink from the host.
    if (s.prevInHost)
        states_[s.prevInHost - 1].nextInHost = s.nextInHost;
    else if (s.host)
        s.host->firstSequence_ = s.nextInHost;
    if (s.nextInHost) states_[s.nextInHost - 1].prevInHost = s.prevInHost;
    // A stopped sequence no longer waits on its child.
    if (s.waitingOn) {
        // Walks the links themselves rather than the states, so removing the first waiter and
        // removing a later one are the same write.
        uint32_t* link = &states_[s.waitingOn - 1].firstWaiter;
        while (*link && *link != slot + 1) link = &states_[*link - 1].nextWaiter;
        if (*link) *link = s.nextWaiter;
    }
    // Whoever waited on this one goes on, in this phase.
    for (uint32_t w = s.firstWaiter; w;) {
        State& waiter = states_[w - 1];
        const uint32_t next = waiter.nextWaiter;
        waiter.nextWaiter = 0;
        waiter.waitingOn = 0;
        // Queued rather than resumed here, so a long chain of parents does not deepen the call
        // stack.
        ready_.push_back({w - 1, waiter.generation, 0});
        w = next;
    }
    Sequence::CoHandle h = s.handle;
    // Raising the generation makes every reference still sitting in a list stale: one filed with
    // generation 3 no longer matches once the slot holds 4. That is why Finish need not search the
    // wait lists.
    s = State{.handle = {}, .generation = s.generation + 1};
    free_.push_back(slot);
    --active_;
    // Comes last, when the tables are consistent again, because it runs the destructors of the
    // coroutine's locals.
    h.destroy();
}

void Scheduler::DrainReady() {
    // Resuming may make more ready; the loop takes them in the same phase, never by recursion.
    for (size_t i = 0; i < ready_.size(); ++i) {
        // A copy, since resuming can add to `ready_` and move its storage.
        const Ref r = ready_[i];
        if (Valid(r) && !states_[r.slot].running) Resume(r.slot);
    }
    ready_.clear();
}

void Scheduler::ResumeFrameAndTimed() {
    DrainReady();
    // Waits begun during the loop go into the other list, so the one being walked does not change.
    frameProcessing_.swap(frameWaiters_);
    frameWaiters_.clear();
    for (const Ref& r : frameProcessing_) {
        if (r.frame == frame_) {
            frameWaiters_.push_back(r);  // began to wait this frame: next frame
            continue;
        }
        if (Valid(r)) Resume(r.slot);
        // Draining after each step lets a parent go on right after its child ends, ahead of the
        // next waiter.
        DrainReady();
    }
    frameProcessing_.clear();

    while (!timed_.empty()) {
        const Timed top = timed_.front();
        // The heap's front is the earliest, so the first wait not yet due ends the loop.
        if (top.due > now_ + kTimeEpsilon) break;
        std::pop_heap(timed_.begin(), timed_.end(), Later<Timed, Timed>);
        timed_.pop_back();
        // Put back at once, a sequence that repeats a zero wait would be due again and again and
        // this loop would not end.
        if (top.frame == frame_) {
            timedDeferred_.push_back(top);  // a zero wait begun this frame: next frame
            continue;
        }
        if (Valid({top.slot, top.generation, 0})) Resume(top.slot);
        DrainReady();
    }
    for (const Timed& t : timedDeferred_) {
        timed_.push_back(t);
        std::push_heap(timed_.begin(), timed_.end(), Later<Timed, Timed>);
    }
    timedDeferred_.clear();
}

// Unlike one-frame waits, these have no frame check: a wait begun earlier in the frame ends here.
// One begun during this loop lands in `endWaiters_` and is left for the next call.
void Scheduler::ResumeEndOfFrame() {
    DrainReady();
    endProcessing_.swap(endWaiters_);
    endWaiters_.clear();
    for (const Ref& r : endProcessing_) {
        if (Valid(r)) Resume(r.slot);
        DrainReady();
    }
    endProcessing_.clear();
}

void Scheduler::WaitFrame(uint32_t slot) {
    frameWaiters_.push_back(RefOf(slot));
}

void Scheduler::WaitEndOfFrame(uint32_t slot) {
    endWaiters_.push_back(RefOf(slot));
}

// Counts from the frame's time, not the moment of the call: 0.5 begun in a frame at 12.0 is due at
// 12.5. A zero or negative wait still lasts until a later frame.
void Scheduler::WaitSeconds(uint32_t slot, float seconds) {
    timed_.push_back({now_ + seconds, timedOrder_++, frame_, slot, states_[slot].generation});
    std::push_heap(timed_.begin(), timed_.end(), Later<Timed, Timed>);
}

// Waiters are linked in at the front, so the last to wait is the first to be made ready. False
// means the child is already over, and the caller must not suspend, as nothing would wake it.
bool Scheduler::WaitChild(uint32_t slot, uint32_t childSlot, uint32_t childGeneration) {
    if (!Running(childSlot, childGeneration)) return false;
    State& child = states_[childSlot];
    State& self = states_[slot];
    self.waitingOn = childSlot + 1;
    self.nextWaiter = child.firstWaiter;
    child.firstWaiter = slot + 1;
    return true;
}

void Sequence::promise_type::FrameAwaiter::await_suspend(CoHandle h) const {
    Current().WaitFrame(h.promise().id);
}
void Sequence::promise_type::EndAwaiter::await_suspend(CoHandle h) const {
    Current().WaitEndOfFrame(h.promise().id);
}
void Sequence::promise_type::SecondsAwaiter::await_suspend(CoHandle h) const {
    Current().WaitSeconds(h.promise().id, seconds);
}
// A child that has already ended, perhaps within its first step, costs no suspension.
bool Sequence::promise_type::ChildAwaiter::await_ready() const {
    return !Current().Running(slot, generation);
}
bool Sequence::promise_type::ChildAwaiter::await_suspend(CoHandle h) const {
    return Current().WaitChild(h.promise().id, slot, generation);
}

bool SequenceHandle::running() const {
    return Current().Running(slot_, generation_);
}
void SequenceHandle::Stop() const {
    Current().Stop(slot_, generation_);
}

}  // namespace vx
