#pragma once

#include <cstdint>

#include "render/DrawList.h"
#include "render/FrameDamage.h"

namespace vx {

// What a frame must draw and where, given what each buffer holds: the presenter's decision,
// kept apart from GL so it can be followed list by list.
//  - Frames go into the back buffer, or into a buffer of the presenter's own that keeps them (the
//    canvas, where the back buffer forgets; the multisampled buffer, when edges are smoothed).
//  - Only the pixels FrameDamage finds changed are drawn when the buffer drawn into still holds
//    the frame drawn last: an own buffer once drawn into and not made again, the back buffer when
//    nothing was presented since, or when what was presented was that frame and the buffer kept
//    it. Otherwise, and whenever the buffer changes, the frame is drawn whole.
//  - A moving view (a run) is drawn whole every frame straight into the back buffer rather than
//    through the canvas, and so is the first frame: the copy's first use costs a shader build
//    (llvmpipe compiles one), which should not hold up the first picture.
//  - A multisampled buffer drawn in part is put on the screen only where it was drawn, or
//    through a copy that was: a GL may reach samples just outside the scissor (llvmpipe does,
//    in the column left of it), so outside what was drawn last it may hold a few stray ones.
//    Where the back buffer holds neither that frame nor a kept copy, the frame is drawn whole.
//    A frame drawn whole while the view moves (or with tracking off) skips the copy: the next
//    one is most likely drawn whole as well, so the copy would only cost a second blit of the
//    drawable; the first frame after the view stands still is then drawn whole into it.
//  - A list with the signature of the frame presented last is unchanged.
class FrameDecision {
  public:
    enum class Buffer : uint8_t { Back, Canvas, Multisample };

    // What the presenter knows before a frame.
    struct Buffers {
        Buffer use = Buffer::Back;        // the buffer ready to draw into
        bool backTracked = false;         // how the back buffer keeps its frames is known
        bool backHoldsPresented = false;  // it holds the frame presented last
        // The multisampled frame reaches the back buffer through a single-sample copy, and
        // whether the copy holds the frame drawn last.
        bool throughCopy = false, copyKept = false;
        bool tracking = true;  // damage tracking on
        bool firstFrame = false;
    };
    struct Plan {
        Buffer buffer = Buffer::Back;  // where the frame goes
        FrameDamage::Rect damage;      // game-area pixels to draw; empty: none
        bool whole = true;
        // The back buffer holds a frame: the one drawn last, or the one presented last.
        bool backKnown = false;
        // A multisampled frame reaches the back buffer through the single-sample copy.
        bool throughCopy = false;
    };

    // The decision for `list` on a game area of `width` by `height` pixels.
    Plan Decide(const DrawList& list, int width, int height, const Buffers& buffers);
    // The plan was carried out for a list of `signature`.
    void Drawn(const Plan& plan, uint64_t signature);
    // The back buffer went to the screen.
    void Presented();

    // Whether `list` is the picture the screen shows.
    bool Unchanged(const DrawList& list) const {
        return presentedKnown_ && list.signature() == presentedSignature_;
    }
    // The back buffer holds a frame drawn since the last present.
    bool drawn() const { return drawn_; }
    // The screen shows a frame drawn here, whose signature is known.
    bool presentedKnown() const { return presentedKnown_; }

    // The screen lost what it showed (uncovered, shown again).
    void ForgetPresented() { presentedKnown_ = false; }
    // The own buffer lost its frame (made again, or freed).
    void ForgetKept() { kept_ = false; }
    // Nothing is known of any buffer any more (a new target, new samples, a new context).
    void ForgetAll();

    FrameDamage& damage() { return damage_; }

  private:
    FrameDamage damage_;
    Buffer last_ = Buffer::Back;  // where the frame before went
    bool kept_ = false;           // the own buffer `last_` holds the frame drawn last
    bool drawn_ = false;
    uint64_t drawnSignature_ = 0;
    bool presentedKnown_ = false;
    uint64_t presentedSignature_ = 0;
};

}  // namespace vx
