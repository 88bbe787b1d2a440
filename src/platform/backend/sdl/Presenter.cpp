#include "sdl/Presenter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/Texture.h"
#include "sys/Log.h"

namespace vx {

void Presenter::Init(const GlApi& gl) {
    gl_ = &gl;
    backBuffer_.Probe();
    Log("render: back buffer: " + backBuffer_.description());
    // VEXLOR_KEEP_FRAMES=1 in the environment keeps every frame in the renderer's own copy (the
    // canvas, or with smooth edges the resolved copy) even where the back buffer keeps it: the
    // path of a window whose back buffer is unknown, taken on any machine to compare the two.
    const char* keep = std::getenv("VEXLOR_KEEP_FRAMES");
    forceCanvas_ = keep && !std::strcmp(keep, "1");
    if (forceCanvas_) Log("render: frames kept in the renderer's own copy (VEXLOR_KEEP_FRAMES)");
    decision_.ForgetAll();
}

void Presenter::Shutdown() {
    if (!gl_) return;
    FreeCanvas();
    FreeMsaa();
    canvas_.failed = msaa_.failed = false;
    decision_.ForgetAll();
    plan_ = {};
    toWindow_ = {};
    swapNext_ = true;
    swapped_ = false;
}

void Presenter::SetTarget(int drawableWidth, int drawableHeight, const GameArea& area) {
    drawableWidth_ = drawableWidth;
    drawableHeight_ = drawableHeight;
    area_ = area;
    decision_.ForgetAll();
    swapNext_ = true;
}

GLuint Presenter::FramebufferOf(FrameDecision::Buffer buffer) const {
    switch (buffer) {
        case FrameDecision::Buffer::Canvas:
            return canvas_.fbo;
        case FrameDecision::Buffer::Multisample:
            return msaa_.fbo;
        case FrameDecision::Buffer::Back:
            break;
    }
    return 0;
}

// ---- the frame ------------------------------------------------------------------------------

PassTarget Presenter::Begin(const DrawList& list, bool firstFrame) {
    using Buffer = FrameDecision::Buffer;
    FrameDecision::Buffers buffers;
    buffers.use = UseMsaa()                  ? Buffer::Multisample
                  : tracking_ && UseCanvas() ? Buffer::Canvas
                                             : Buffer::Back;
    buffers.backTracked = backBuffer_.kind() != BackBuffer::Kind::Unknown;
    // Asked only when it matters: a buffer age is a query of the window system.
    buffers.backHoldsPresented =
        !decision_.drawn() && decision_.presentedKnown() && backBuffer_.HoldsLastPresented();
    buffers.throughCopy = resolvedFbo_ != 0;
    buffers.copyKept = resolvedKept_;
    buffers.tracking = tracking_;
    buffers.firstFrame = firstFrame;
    plan_ = decision_.Decide(list, area_.width, area_.height, buffers);
    resolved_ = false;
    blits_ = 0;
    blitPixels_ = 0;

    PassTarget target;
    target_ = target;
    if (plan_.damage.empty()) return target;
    const bool canvas = plan_.buffer == Buffer::Canvas;
    target.framebuffer = FramebufferOf(plan_.buffer);
    target.x = canvas ? 0 : area_.x;
    target.y = canvas ? 0 : area_.y;
    target.width = area_.width;
    target.height = area_.height;
    target.damage = plan_.damage;
    if (!plan_.whole) target.items = &decision_.damage();
    // The bars around the game area, black; the canvas holds the game area alone.
    if (!canvas && plan_.whole &&
        (area_.width != drawableWidth_ || area_.height != drawableHeight_)) {
        gl_->BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        gl_->ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl_->Disable(GL_SCISSOR_TEST);
        gl_->Viewport(0, 0, drawableWidth_, drawableHeight_);
        gl_->ClearColor(0, 0, 0, 1);
        gl_->Clear(GL_COLOR_BUFFER_BIT);
    }
    target_ = target;
    return target;
}

PassTarget Presenter::ResolveSamples() {
    if (plan_.buffer != FrameDecision::Buffer::Multisample || plan_.damage.empty()) return target_;
    ResolveFrame();
    PassTarget target = target_;
    target.framebuffer = plan_.throughCopy ? resolvedFbo_ : 0;
    // A resolve of the whole drawable leaves nothing of the frame before to draw over.
    if (resolvedWhole_) target.damage = {0, 0, area_.width, area_.height};
    return target;
}

void Presenter::End(uint64_t signature) {
    using Buffer = FrameDecision::Buffer;
    const bool wasDrawn = decision_.drawn();
    decision_.Drawn(plan_, signature);
    const bool canvas = plan_.buffer == Buffer::Canvas, msaa = plan_.buffer == Buffer::Multisample;
    const FrameDamage::Rect whole{0, 0, drawableWidth_, drawableHeight_};
    if (plan_.damage.empty()) {
        // Nothing changed, but the back buffer may not hold the frame: the kept copy has it
        // (without one, FrameDecision draws such a frame whole).
        const bool copy = msaa && !plan_.backKnown && resolvedFbo_ && resolvedKept_;
        if (canvas && !wasDrawn) ShowCanvas();
        if (copy) Blit(resolvedFbo_, 0, plan_.damage, true);
        if ((canvas && !wasDrawn) || copy) toWindow_.Add(whole);
        return;
    }
    if (canvas) ShowCanvas();
    if (msaa) {
        ResolveFrame();  // unless the flat UI was drawn over it already
        if (plan_.throughCopy && resolvedKept_)
            Blit(resolvedFbo_, 0, plan_.damage, plan_.whole || !plan_.backKnown);
    }
    if (canvas || plan_.whole || !plan_.backKnown) {
        toWindow_.Add(whole);
    } else {
        const FrameDamage::Rect& d = plan_.damage;
        toWindow_.Add({area_.x + d.x0, area_.y + d.y0, area_.x + d.x1, area_.y + d.y1});
    }
}

void Presenter::Presented() {
    decision_.Presented();
    if (swapped_) decision_.ForgetPresented();
    swapped_ = false;
}

bool Presenter::PresentByCopy() {
    if (!gl_ || !backBuffer_.copiesToWindow()) return false;
    const FrameDamage::Rect r = toWindow_;
    toWindow_ = {};
    if (swapNext_) {
        swapNext_ = false;
        swapped_ = true;
        return false;
    }
    if (r.empty()) return true;
    backBuffer_.CopyToWindow(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    copiedToWindow_ += r.area();
    return true;
}

// ---- the canvas ---------------------------------------------------------------------------

// A buffer of the game area's size that only the renderer draws into, for a back buffer whose
// content after a present is unknown (a GLX window without buffer age): the damage is drawn
// into it and the whole of it copied to the back buffer, one copy instead of a whole frame.
bool Presenter::UseCanvas() {
    if (canvas_.failed || (backBuffer_.kind() != BackBuffer::Kind::Unknown && !forceCanvas_))
        return false;
    if (canvas_.fbo && canvas_.width == area_.width && canvas_.height == area_.height) return true;
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint samples = 0;
    gl_->GetIntegerv(GL_SAMPLES, &samples);
    if (samples > 0) {
        // A copy cannot land in a multisampled buffer.
        Log("render: the screen is multisampled, so every frame is drawn whole");
        canvas_.failed = true;
        return false;
    }
    if (!canvas_.fbo) {
        gl_->GenFramebuffers(1, &canvas_.fbo);
        gl_->GenRenderbuffers(1, &canvas_.color);
        gl_->GenRenderbuffers(1, &canvas_.depth);
    }
    gl_->BindRenderbuffer(GL_RENDERBUFFER, canvas_.color);
    gl_->RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, area_.width, area_.height);
    gl_->BindRenderbuffer(GL_RENDERBUFFER, canvas_.depth);
    gl_->RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, area_.width, area_.height);
    gl_->BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, canvas_.fbo);
    gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 canvas_.color);
    gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                 canvas_.depth);
    const bool complete = gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    decision_.ForgetKept();
    if (!complete) {
        Log("render: no canvas to keep frames in, so every frame is drawn whole");
        FreeCanvas();
        canvas_.failed = true;
        return false;
    }
    canvas_.width = area_.width;
    canvas_.height = area_.height;
    return true;
}

void Presenter::ShowCanvas() {
    gl_->Disable(GL_SCISSOR_TEST);  // it would cut the copy
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (area_.width != drawableWidth_ || area_.height != drawableHeight_) {
        gl_->ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl_->Viewport(0, 0, drawableWidth_, drawableHeight_);
        gl_->ClearColor(0, 0, 0, 1);
        gl_->Clear(GL_COLOR_BUFFER_BIT);
    }
    gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, canvas_.fbo);
    gl_->BlitFramebuffer(0, 0, area_.width, area_.height, area_.x, area_.y, area_.x + area_.width,
                         area_.y + area_.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    ++blits_;
    blitPixels_ += static_cast<int64_t>(area_.width) * area_.height;
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Presenter::FreeCanvas() {
    if (canvas_.fbo) gl_->DeleteFramebuffers(1, &canvas_.fbo);
    if (canvas_.color) gl_->DeleteRenderbuffers(1, &canvas_.color);
    if (canvas_.depth) gl_->DeleteRenderbuffers(1, &canvas_.depth);
    canvas_.fbo = canvas_.color = canvas_.depth = 0;
    canvas_.width = canvas_.height = 0;
    decision_.ForgetKept();
}

// ---- multisampling --------------------------------------------------------------------------

void Presenter::SetSamples(int samples) {
    samplesWanted_ = std::max(0, samples);
    FreeMsaa();
    msaa_.failed = false;
    decision_.ForgetAll();
}

int Presenter::samples() const {
    return plan_.buffer == FrameDecision::Buffer::Multisample ? msaaSamples_ : 0;
}

// The buffer has the drawable's size, with the game area where it sits on the screen: a resolve
// must copy to the very rectangle it reads.
bool Presenter::UseMsaa() {
    if (samplesWanted_ <= 0 || msaa_.failed) return false;
    if (msaa_.fbo && msaa_.width == drawableWidth_ && msaa_.height == drawableHeight_) return true;
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint screenSamples = 0, most = 0;
    gl_->GetIntegerv(GL_SAMPLES, &screenSamples);
    gl_->GetIntegerv(GL_MAX_SAMPLES, &most);
    if (screenSamples > 0 || most <= 0) {
        Log(screenSamples > 0 ? "render: the screen is multisampled already"
                              : "render: no multisampling, edges are not smoothed");
        msaa_.failed = true;
        return false;
    }
    const int samples = std::min(samplesWanted_, static_cast<int>(most));
    if (!msaa_.fbo) {
        gl_->GenFramebuffers(1, &msaa_.fbo);
        gl_->GenRenderbuffers(1, &msaa_.color);
        gl_->GenRenderbuffers(1, &msaa_.depth);
    }
    // A resolve only lands in a buffer of the same format.
    GLint red = 0, green = 0, blue = 0, alpha = 0;
    gl_->GetIntegerv(GL_RED_BITS, &red);
    gl_->GetIntegerv(GL_GREEN_BITS, &green);
    gl_->GetIntegerv(GL_BLUE_BITS, &blue);
    gl_->GetIntegerv(GL_ALPHA_BITS, &alpha);
    const GLenum format = red == 5 && green == 6 && blue == 5 ? GL_RGB565
                          : alpha > 0                         ? GL_RGBA8
                                                              : GL_RGB8;
    const int width = drawableWidth_, height = drawableHeight_;
    gl_->BindRenderbuffer(GL_RENDERBUFFER, msaa_.color);
    gl_->RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    gl_->BindRenderbuffer(GL_RENDERBUFFER, msaa_.depth);
    gl_->RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                        height);
    gl_->BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
    gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 msaa_.color);
    gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_.depth);
    bool complete = gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && (backBuffer_.kind() == BackBuffer::Kind::Unknown || forceCanvas_)) {
        if (!resolvedFbo_) {
            gl_->GenFramebuffers(1, &resolvedFbo_);
            gl_->GenRenderbuffers(1, &resolvedColor_);
        }
        gl_->BindRenderbuffer(GL_RENDERBUFFER, resolvedColor_);
        gl_->RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        gl_->BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl_->BindFramebuffer(GL_FRAMEBUFFER, resolvedFbo_);
        gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     resolvedColor_);
        complete = gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    decision_.ForgetKept();
    resolvedKept_ = false;
    if (!complete) {
        Log("render: no multisampled buffer, edges are not smoothed");
        FreeMsaa();
        msaa_.failed = true;
        return false;
    }
    Log("render: edges smoothed with " + std::to_string(samples) + " samples a pixel");
    msaaSamples_ = samples;
    msaa_.width = drawableWidth_;
    msaa_.height = drawableHeight_;
    return true;
}

// Resolves the frame's samples where it was drawn: into the kept single-sample copy when the
// frame goes through it, else straight into the back buffer (the whole drawable when the back
// buffer holds no frame to resolve over).
void Presenter::ResolveFrame() {
    if (resolved_) return;
    resolved_ = true;
    if (plan_.throughCopy && resolvedFbo_) {
        resolvedWhole_ = plan_.whole || !resolvedKept_;
        Blit(msaa_.fbo, resolvedFbo_, plan_.damage, resolvedWhole_);
        resolvedKept_ = msaa_.fbo != 0;
        return;
    }
    resolvedWhole_ = plan_.whole || !plan_.backKnown;
    Blit(msaa_.fbo, 0, plan_.damage, resolvedWhole_);
    resolvedKept_ = false;  // the copy, if any, missed this frame
}

// Copies the damaged part of the game area from one buffer of the drawable's size to another,
// or the whole drawable.
void Presenter::Blit(GLuint from, GLuint to, const FrameDamage::Rect& damage, bool whole) {
    if (!from) return;
    gl_->Disable(GL_SCISSOR_TEST);  // it would cut the copy
    if (!resolveChecked_) {
        while (gl_->GetError() != GL_NO_ERROR) {
        }
    }
    gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl_->BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    int x0 = 0, y0 = 0, x1 = drawableWidth_, y1 = drawableHeight_;
    if (!whole) {
        x0 = area_.x + damage.x0;
        y0 = area_.y + damage.y0;
        x1 = area_.x + damage.x1;
        y1 = area_.y + damage.y1;
    }
    gl_->BlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    ++blits_;
    blitPixels_ += static_cast<int64_t>(x1 - x0) * (y1 - y0);
    if (resolveChecked_) return;
    // The first resolve says whether this GL can resolve into the screen at all; if not, the
    // frames are drawn without samples from the next one on.
    resolveChecked_ = true;
    if (gl_->GetError() != GL_NO_ERROR) {
        Log("render: the multisampled frame does not resolve to the screen, edges not smoothed");
        FreeMsaa();
        msaa_.failed = true;
        decision_.damage().Forget();
    }
}

void Presenter::FreeMsaa() {
    if (msaa_.fbo) gl_->DeleteFramebuffers(1, &msaa_.fbo);
    if (msaa_.color) gl_->DeleteRenderbuffers(1, &msaa_.color);
    if (msaa_.depth) gl_->DeleteRenderbuffers(1, &msaa_.depth);
    if (resolvedFbo_) gl_->DeleteFramebuffers(1, &resolvedFbo_);
    if (resolvedColor_) gl_->DeleteRenderbuffers(1, &resolvedColor_);
    msaa_.fbo = msaa_.color = msaa_.depth = resolvedFbo_ = resolvedColor_ = 0;
    resolvedKept_ = false;
    msaa_.width = msaa_.height = msaaSamples_ = 0;
    resolveChecked_ = false;
    decision_.ForgetKept();
}

// ---- capture --------------------------------------------------------------------------------

bool Presenter::ReadPixels(int x, int y, int width, int height, Texture& out) {
    if (!gl_ || width <= 0 || height <= 0) return false;
    while (gl_->GetError() != GL_NO_ERROR) {
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_->PixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL's rows run bottom-up, as a texture's do.
    gl_->ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    ++out.version;
    return gl_->GetError() == GL_NO_ERROR;
}

}  // namespace vx
