/*
 * Turns hide and show requests into pause and resume events, and steps an engine without pacing.
 */
#include "headless/HeadlessBackend.h"

#include "core/Engine.h"

namespace vx {

void HeadlessBackend::PumpEvents(Engine& engine) {
    if (!changed_) return;
    changed_ = false;
    engine.input().Push({hidden_ ? InputEvent::Kind::AppPause : InputEvent::Kind::AppResume});
}

void HeadlessBackend::SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // Toggled rather than set: hiding and showing again before a pump cancel out, so the engine
    // gets no event.
    changed_ = !changed_;
}

uint64_t StepHeadless(Engine& engine, uint64_t frames, float frameTime) {
    HeadlessBackend backend;
    LoopOptions options;
    options.frames = frames;
    options.fixedStep = frameTime;
    options.pace = false;
    FrameLoop loop(engine, backend, options);
    return loop.Run();
}

}  // namespace vx
