#pragma once

#include <string>

namespace vx {

// What the window system keeps of the back buffer between frames, asked of the EGL or GLX
// that the current context belongs to. A renderer may draw only
// what changed when the buffer still holds the frame drawn last: always on a surface that
// preserves its content across swaps (EGL_BUFFER_PRESERVED, or the pbuffer SDL's offscreen
// driver draws into, which a swap leaves alone), or on a frame whose buffer age is 1
// (EGL_EXT_buffer_age, GLX_EXT_buffer_age). A GLX window that keeps neither (a swap that may
// leave the back buffer undefined, as Xvfb's does) is still kept when its config's swap copies
// (GLX_OML_swap_method), or when frames reach the window by copying the changed rectangle out
// of the back buffer (GLX_MESA_copy_sub_buffer) instead of a swap: a copy leaves the back
// buffer as it was. Anything else reads as unknown, and the renderer keeps its frames in a
// canvas of its own.
class BackBuffer {
  public:
    enum class Kind { Unknown, Preserved, Aged };

    // With the context current.
    void Probe();
    Kind kind() const { return kind_; }
    // Whether the buffer about to be drawn holds the frame presented last (for Preserved
    // always; for Aged when its age is 1).
    bool HoldsLastPresented() const;
    // Frames go to the window by CopyToWindow rather than a swap, which keeps the back buffer.
    bool copiesToWindow() const { return copySubBuffer_ != nullptr; }
    // Copies a rectangle of the back buffer (pixels from the drawable's bottom-left) to the
    // window; only when copiesToWindow().
    void CopyToWindow(int x, int y, int width, int height) const;
    // What was found, for the log: "EGL, preserved", "GLX, buffer age", ...
    const std::string& description() const { return description_; }

  private:
    Kind kind_ = Kind::Unknown;
    bool egl_ = false;
    std::string description_ = "unknown";
    // EGL
    void* (*eglGetCurrentDisplay_)() = nullptr;
    void* (*eglGetCurrentSurface_)(int) = nullptr;
    unsigned (*eglQuerySurface_)(void*, void*, int, int*) = nullptr;
    // GLX
    void* (*glXGetCurrentDisplay_)() = nullptr;
    unsigned long (*glXGetCurrentDrawable_)() = nullptr;
    void (*glXQueryDrawable_)(void*, unsigned long, int, unsigned*) = nullptr;
    void (*copySubBuffer_)(void*, unsigned long, int, int, int, int) = nullptr;
};

}  // namespace vx
