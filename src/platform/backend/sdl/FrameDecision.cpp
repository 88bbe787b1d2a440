/*
 * Works out which buffer a frame goes into and how much of it must be drawn, from flags about what
 * each buffer still holds. Decide comes first, Drawn once its plan has been carried out, and
 * Presented after the frame reaches the screen; the flags those two set are what the next Decide
 * reads.
 */
#include "sdl/FrameDecision.h"

#include <glm/vec2.hpp>

namespace vx {

FrameDecision::Plan FrameDecision::Decide(const DrawList& list, int width, int height,
                                          const Buffers& buffers) {
    Plan plan;
    plan.buffer = buffers.use;
    // last_ holds the planned buffer, so a canvas frame sent to the back buffer makes the next
    // canvas frame start from nothing.
    if (buffers.use != last_) damage_.Forget();
    plan.backKnown = drawn_ || (presentedKnown_ && buffers.backHoldsPresented);
    const bool shownKnown = buffers.throughCopy ? buffers.copyKept : plan.backKnown;
    const bool bufferKnown = buffers.use == Buffer::Back          ? plan.backKnown
                             : buffers.use == Buffer::Multisample ? kept_ && shownKnown
                                                                  : kept_;
    const bool sameSize = list.screen == glm::vec2(width, height);
    plan.damage = {0, 0, width, height};
    plan.whole = true;
    bool moving = false;
    if (buffers.tracking && (buffers.use != Buffer::Back || buffers.backTracked) && sameSize) {
        if (!bufferKnown) damage_.Forget();
        plan.damage = damage_.Compare(list);
        plan.whole = damage_.full();
        moving = damage_.viewMoved();
        if (buffers.use == Buffer::Canvas && plan.whole &&
            (damage_.viewMoved() || buffers.firstFrame)) {
            plan.buffer = Buffer::Back;
            // The canvas misses this frame, so what it holds is now out of date.
            kept_ = false;
            damage_.Forget();
        }
    } else {
        damage_.Forget();
    }
    plan.throughCopy = buffers.use == Buffer::Multisample && buffers.throughCopy &&
                       !(plan.whole && (moving || !buffers.tracking));
    last_ = plan.buffer;
    return plan;
}

void FrameDecision::Drawn(const Plan& plan, uint64_t signature) {
    // Empty damage means nothing was drawn, so kept_ stays as it was.
    if (plan.buffer != Buffer::Back && !plan.damage.empty()) kept_ = true;
    drawn_ = true;
    drawnSignature_ = signature;
}

void FrameDecision::Presented() {
    // A present without a drawing since leaves the screen in an unknown state.
    presentedKnown_ = drawn_;
    presentedSignature_ = drawnSignature_;
    drawn_ = false;
}

void FrameDecision::ForgetAll() {
    drawn_ = presentedKnown_ = kept_ = false;
    damage_.Forget();
}

}  // namespace vx
