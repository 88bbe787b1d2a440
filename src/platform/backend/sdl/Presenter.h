#pragma once

#include "render/DrawList.h"
#include "sdl/BackBuffer.h"
#include "sdl/FrameDecision.h"
#include "sdl/GameArea.h"
#include "sdl/GlApi.h"
#include "sdl/PassTarget.h"

namespace vx {

struct Texture;

// Owns what a frame is drawn into and how it reaches the screen: the back buffer (and what
// BackBuffer says it keeps), the canvas, the multisampled buffer and its resolve, the damage
// decision (FrameDecision) and the capture of what was drawn.
//  - Where the back buffer keeps the frame drawn last, only the damaged pixels are drawn again
//    under a scissor around them; the rest of the buffer is left as it is, so a capture still
//    reads a whole frame.
//  - Where it does not, frames are kept in the canvas, a buffer of the game area's size, drawn
//    the same way and copied whole to the back buffer.
//  - With samples (SetSamples(n > 0) on a GL that has multisampling), every frame is drawn into
//    a multisampled buffer of the drawable's size and resolved into the back buffer: the
//    damaged rectangle when the back buffer holds the last frame, else the whole of it (a
//    standing picture through a kept single-sample copy, when the back buffer forgets). The
//    flat UI that ends a frame is drawn after the resolve, over the single-sample pixels where
//    they were resolved: its edges are smooth by their own alpha, and drawn once a pixel it
//    costs a quarter of what four samples do. The canvas is then not used.
// A frame: Begin decides and readies the buffer, the pass drawer draws into the target it
// returns, ResolveSamples (with samples) gives the target of the flat UI, End puts the frame on
// the back buffer.
class Presenter {
  public:
    // With the context current; `gl` outlives this presenter's use.
    void Init(const GlApi& gl);
    // With the context still current: frees the buffers; nothing is known of any afterwards.
    void Shutdown();

    void SetTarget(int drawableWidth, int drawableHeight, const GameArea& area);
    const GameArea& area() const { return area_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

    // Samples per pixel for anti-aliased edges, 0 for none; more than the GL has are cut down.
    void SetSamples(int samples);
    // The samples of the last frame's multisampled buffer, 0 when it was drawn without one.
    int samples() const;
    // With tracking off (or a back buffer whose content is unknown) every frame is drawn whole.
    void SetDamageTracking(bool on) { tracking_ = on; }
    // Whether the last frame was drawn into the canvas and copied.
    bool drawsThroughCanvas() const { return plan_.buffer == FrameDecision::Buffer::Canvas; }
    const BackBuffer& backBuffer() const { return backBuffer_; }
    FrameDecision& decision() { return decision_; }
    const FrameDecision& decision() const { return decision_; }
    const FrameDecision::Plan& plan() const { return plan_; }

    // Decides the frame of `list` and readies the buffer it goes into. The target's damage is
    // empty when nothing is to be drawn.
    PassTarget Begin(const DrawList& list, bool firstFrame);
    // After the multisampled part of a frame with damage: resolves it where it was drawn (the
    // whole game area when the back buffer held nothing to draw over) and returns the
    // single-sample target the rest of the frame is drawn into, over the resolved pixels.
    // Without samples, the target Begin returned.
    PassTarget ResolveSamples();
    // After the passes (or none): puts the frame of `signature` on the back buffer.
    void End(uint64_t signature);
    // Blits between buffers in the last frame (resolves, copies of the canvas or of the kept
    // single-sample frame) and the pixels they copied.
    int blits() const { return blits_; }
    int64_t blitPixels() const { return blitPixels_; }
    // Where the back buffer reaches the window by copies (BackBuffer::copiesToWindow), copies
    // what was drawn since the last present and returns true: the caller then does not swap.
    bool PresentByCopy();
    // The back buffer was handed to the screen.
    void Presented();
    // Pixels copied to the window by presents so far.
    int64_t copiedToWindow() const { return copiedToWindow_; }
    void ForgetPresented() { decision_.ForgetPresented(); }

    // Reads a region of the back buffer as it stands (pixels from the drawable's bottom-left).
    bool ReadPixels(int x, int y, int width, int height, Texture& out);

  private:
    // A buffer of the presenter's own; made on first use and again when the size changes.
    struct Own {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool failed = false;  // this GL cannot make or use it: not tried again
    };

    bool UseCanvas();
    void ShowCanvas();
    void FreeCanvas();
    bool UseMsaa();
    void ResolveFrame();
    void Blit(GLuint from, GLuint to, const FrameDamage::Rect& damage, bool whole);
    void FreeMsaa();
    GLuint FramebufferOf(FrameDecision::Buffer buffer) const;

    const GlApi* gl_ = nullptr;
    BackBuffer backBuffer_;
    FrameDecision decision_;
    FrameDecision::Plan plan_;
    PassTarget target_;           // what Begin returned
    bool resolved_ = false;       // the multisampled frame was resolved
    bool resolvedWhole_ = false;  // and over the whole drawable
    int blits_ = 0;
    int64_t blitPixels_ = 0;
    bool tracking_ = true, forceCanvas_ = false;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    GameArea area_;

    Own canvas_;
    Own msaa_;
    int samplesWanted_ = 0, msaaSamples_ = 0;
    bool resolveChecked_ = false;  // the first resolve showed this GL can resolve to the screen
    // Where the back buffer forgets its frames: a single-sample copy of the multisampled one.
    GLuint resolvedFbo_ = 0, resolvedColor_ = 0;
    bool resolvedKept_ = false;
    // The drawable's pixels drawn since the last present, for a present by copy.
    FrameDamage::Rect toWindow_;
    int64_t copiedToWindow_ = 0;
    // The first present at a size swaps, which makes the window system size the back buffer
    // anew (a copy would leave it as it was); what the swap leaves in the back buffer is unknown.
    bool swapNext_ = true, swapped_ = false;
};

}  // namespace vx
