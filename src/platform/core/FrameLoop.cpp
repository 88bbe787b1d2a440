#include "core/FrameLoop.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/Engine.h"
#include "sys/Log.h"

namespace vx {

namespace {
// While hidden the loop wakes this often even without events or posts: the network's
// transfers move on only when polled.
constexpr double kHiddenWait = 0.5;
// The last stretch of a sleep to the beat is a plain sleep: waits for events keep only
// milliseconds.
constexpr double kFineSleep = 0.002;
}  // namespace

FrameLoop::FrameLoop(Engine& engine, LoopBackend& backend, LoopOptions options)
    : engine_(engine), backend_(backend), options_(std::move(options)) {
    engine_.SetWake([&backend] { backend.Wake(); });
}

FrameLoop::~FrameLoop() {
    engine_.SetWake(nullptr);
}

uint64_t FrameLoop::Run() {
    const uint64_t start = stats_.stepped;
    while (Turn()) {
    }
    return stats_.stepped - start;
}

bool FrameLoop::Turn() {
    if (engine_.quitRequested()) return false;
    if (options_.frames && framesRun_ >= options_.frames) return false;
    backend_.PumpEvents(engine_);

    if (backend_.hidden()) {
        // Nothing is drawn while nothing can be seen. Events that came in (the pause itself, a
        // quit) are delivered at once by a frame of no time that draws nothing; without any,
        // what other threads posted and the network's answers are delivered with no frame.
        if (!wasHidden_) {
            wasHidden_ = true;
            Log("loop: hidden after " + std::to_string(stats_.presented) + " frames presented");
        }
        if (engine_.input().pending()) {
            engine_.Step(0, false);
            ++stats_.stepped;
            ++stats_.hiddenSteps;
            if (options_.afterFrame && !options_.afterFrame(engine_)) return false;
        } else {
            engine_.DeliverPosted();
            ++stats_.hiddenDeliveries;
        }
        if (engine_.quitRequested()) return false;
        backend_.WaitForEvents(kHiddenWait);
        ++stats_.waits;
        last_ = deadline_ = lastInput_ = -1;  // the time away is no frame time
        if (options_.afterTurn) options_.afterTurn(*this);
        return true;
    }
    if (wasHidden_) {
        wasHidden_ = false;
        stillFrames_ = 0;
        idling_ = resting_ = false;
        Log("loop: shown again after " + std::to_string(stats_.presented) + " frames presented");
    }

    const double now = backend_.Now();
    float dt = options_.fixedStep;
    if (dt <= 0)
        dt = last_ < 0 ? 1.0f / std::max(1, engine_.time().targetFrameRate)
                       : static_cast<float>(now - last_);
    last_ = now;

    const bool input = engine_.input().pending();
    if (options_.beforeFrame) options_.beforeFrame(engine_, dt);
    if (input || engine_.input().pending() || lastInput_ < 0) lastInput_ = now;
    engine_.Step(dt);
    ++stats_.stepped;
    ++framesRun_;
    if (idling_) ++stats_.idleFrames;
    if (resting_) ++stats_.restFrames;

    if (backend_.frameUnchanged()) {
        ++stats_.skippedPresents;
        stillFrames_ = input ? 0 : stillFrames_ + 1;
    } else {
        backend_.Present();
        ++stats_.presented;
        stillFrames_ = 0;
    }
    idling_ = options_.idle && stillFrames_ >= options_.idleAfter;
    resting_ = !idling_ && options_.restRate > 0 && now - lastInput_ >= options_.restAfter &&
               options_.restRate < engine_.time().targetFrameRate;

    if (options_.afterFrame && !options_.afterFrame(engine_)) return false;
    if (engine_.quitRequested()) return false;
    if (options_.pace) Pace(now);
    if (options_.afterTurn) options_.afterTurn(*this);
    return true;
}

void FrameLoop::Pace(double frameStart) {
    const int fps = idling_    ? options_.idleRate
                    : resting_ ? options_.restRate
                               : engine_.time().targetFrameRate;
    if (fps <= 0) return;
    const double period = 1.0 / fps;
    const double now = backend_.Now();
    // Frames are due on a steady beat. A loop that fell more than a frame behind starts the beat
    // anew rather than rushing to catch up; so does a change of rate.
    if (deadline_ < 0 || fps != pacedFps_ || now > deadline_ + period) deadline_ = frameStart;
    pacedFps_ = fps;
    deadline_ += period;
    if (deadline_ <= now) return;
    if (idling_ || resting_) {
        backend_.WaitForEvents(deadline_ - now);  // input ends the slow wait at once
        ++stats_.waits;
    } else {
        SleepToBeat(now);
    }
}

void FrameLoop::SleepToBeat(double now) {
    ++stats_.sleeps;
    if (options_.wakeOnPress) {
        // A press that came in while the frame ran is read at once, as is one during the wait.
        backend_.PumpEvents(engine_);
        while (deadline_ - now > 2 * kFineSleep) {
            if (engine_.input().pressPending() || backend_.hidden()) {
                deadline_ = -1;
                return;
            }
            backend_.WaitForEvents(deadline_ - now - kFineSleep);
            ++stats_.beatWaits;
            backend_.PumpEvents(engine_);
            now = backend_.Now();
        }
        if (engine_.input().pressPending() || backend_.hidden()) {
            deadline_ = -1;
            return;
        }
    }
    if (deadline_ > now) backend_.Sleep(deadline_ - now);
}

}  // namespace vx
