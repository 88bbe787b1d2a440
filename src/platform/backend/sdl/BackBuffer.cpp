#include "sdl/BackBuffer.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <initializer_list>

namespace vx {

namespace {

// From EGL/egl.h, eglext.h and GL/glx.h, which are not included so that no window system
// header comes in with them.
constexpr int kEglDraw = 0x3059;
constexpr int kEglExtensions = 0x3055;
constexpr int kEglSwapBehavior = 0x3093;
constexpr int kEglBufferPreserved = 0x3094;
constexpr int kEglBufferAge = 0x313D;
constexpr int kGlxExtensions = 3;
constexpr int kGlxScreen = 0x800C;
constexpr int kGlxBackBufferAge = 0x20F4;
constexpr int kGlxFbconfigId = 0x8013;
constexpr int kGlxSwapMethod = 0x8060;
constexpr int kGlxSwapCopy = 0x8062;

bool HasWord(const char* list, const char* word) {
    if (!list) return false;
    const size_t n = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The window system's own functions, from its library if the process has loaded it (SDL
// loads the one it draws with). Not through the GL loader: glXGetProcAddress hands out a stub
// for any name, EGL's included, and calling one is undefined.
class Library {
  public:
    explicit Library(std::initializer_list<const char*> names) {
#if !defined(__EMSCRIPTEN__)  // the browser's WebGL has no window-system library to load
        for (const char* n : names)
            if ((handle_ = dlopen(n, RTLD_NOW | RTLD_NOLOAD))) break;
#else
        (void)names;
#endif
    }
    ~Library() {
        if (handle_) dlclose(handle_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    template <class F>
    void Get(F& f, const char* name) const {
        f = handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
    }

  private:
    void* handle_ = nullptr;
};

}  // namespace

void BackBuffer::Probe() {
    kind_ = Kind::Unknown;
    egl_ = false;
    copySubBuffer_ = nullptr;
    description_ = "unknown: neither an EGL nor a GLX context is current";
    // The library stays loaded while SDL holds it, so its functions outlive the handles here.
    const Library egl({"libEGL.so.1", "libEGL.so"});
    egl.Get(eglGetCurrentDisplay_, "eglGetCurrentDisplay");
    egl.Get(eglGetCurrentSurface_, "eglGetCurrentSurface");
    egl.Get(eglQuerySurface_, "eglQuerySurface");
    const char* (*eglQueryString)(void*, int) = nullptr;
    void* (*eglGetCurrentContext)() = nullptr;
    egl.Get(eglQueryString, "eglQueryString");
    egl.Get(eglGetCurrentContext, "eglGetCurrentContext");
    if (eglGetCurrentDisplay_ && eglGetCurrentSurface_ && eglQuerySurface_ && eglQueryString &&
        eglGetCurrentContext && eglGetCurrentContext()) {
        egl_ = true;
        void* display = eglGetCurrentDisplay_();
        void* surface = eglGetCurrentSurface_(kEglDraw);
        int behaviour = 0;
        if (display && surface &&
            eglQuerySurface_(display, surface, kEglSwapBehavior, &behaviour) &&
            behaviour == kEglBufferPreserved) {
            kind_ = Kind::Preserved;
            description_ = "EGL, content preserved across swaps";
        } else if (const char* driver = SDL_GetCurrentVideoDriver();
                   driver && !std::strcmp(driver, "offscreen")) {
            // SDL's offscreen driver draws into a pbuffer, which a swap leaves alone.
            kind_ = Kind::Preserved;
            description_ = "EGL pbuffer of the offscreen driver, kept across swaps";
        } else if (HasWord(eglQueryString(display, kEglExtensions), "EGL_EXT_buffer_age")) {
            kind_ = Kind::Aged;
            description_ = "EGL, buffer age";
        } else {
            description_ = "EGL, content not kept across swaps";
        }
        return;
    }
    const Library glx({"libGLX.so.0", "libGL.so.1", "libGL.so"});
    glx.Get(glXGetCurrentDisplay_, "glXGetCurrentDisplay");
    glx.Get(glXGetCurrentDrawable_, "glXGetCurrentDrawable");
    glx.Get(glXQueryDrawable_, "glXQueryDrawable");
    void* (*glXGetCurrentContext)() = nullptr;
    int (*glXQueryContext)(void*, void*, int, int*) = nullptr;
    const char* (*glXQueryExtensionsString)(void*, int) = nullptr;
    const char* (*glXGetClientString)(void*, int) = nullptr;
    glx.Get(glXGetCurrentContext, "glXGetCurrentContext");
    glx.Get(glXQueryContext, "glXQueryContext");
    glx.Get(glXQueryExtensionsString, "glXQueryExtensionsString");
    glx.Get(glXGetClientString, "glXGetClientString");
    if (!glXGetCurrentDisplay_ || !glXGetCurrentDrawable_ || !glXQueryDrawable_ ||
        !glXGetCurrentContext || !glXQueryContext || !glXQueryExtensionsString ||
        !glXGetClientString || !glXGetCurrentContext())
        return;
    void* display = glXGetCurrentDisplay_();
    int screen = 0;
    description_ = "GLX, no buffer age";
    if (!display || glXQueryContext(display, glXGetCurrentContext(), kGlxScreen, &screen) != 0)
        return;
    // Asking a drawable for an attribute the server lacks is an X error, so both sides must
    // list the extension first.
    if (HasWord(glXQueryExtensionsString(display, screen), "GLX_EXT_buffer_age") &&
        HasWord(glXGetClientString(display, kGlxExtensions), "GLX_EXT_buffer_age")) {
        kind_ = Kind::Aged;
        description_ = "GLX, buffer age";
        return;
    }
    // A config whose swap copies the back buffer to the window leaves the back buffer as it was.
    void** (*glXChooseFBConfig)(void*, int, const int*, int*) = nullptr;
    int (*glXGetFBConfigAttrib)(void*, void*, int, int*) = nullptr;
    int (*xFree)(void*) = nullptr;
    glx.Get(glXChooseFBConfig, "glXChooseFBConfig");
    glx.Get(glXGetFBConfigAttrib, "glXGetFBConfigAttrib");
    const Library x11({"libX11.so.6", "libX11.so"});
    x11.Get(xFree, "XFree");
    const char* extensions = glXQueryExtensionsString(display, screen);
    int id = 0;
    if (glXChooseFBConfig && glXGetFBConfigAttrib && xFree &&
        HasWord(extensions, "GLX_OML_swap_method") &&
        glXQueryContext(display, glXGetCurrentContext(), kGlxFbconfigId, &id) == 0) {
        const int wanted[] = {kGlxFbconfigId, id, 0};
        int count = 0;
        void** configs = glXChooseFBConfig(display, screen, wanted, &count);
        int method = 0;
        const bool copies =
            configs && count > 0 &&
            glXGetFBConfigAttrib(display, configs[0], kGlxSwapMethod, &method) == 0 &&
            method == kGlxSwapCopy;
        if (configs) xFree(configs);
        if (copies) {
            kind_ = Kind::Preserved;
            description_ = "GLX, a swap that copies, so the back buffer is kept";
            return;
        }
    }
    if (HasWord(extensions, "GLX_MESA_copy_sub_buffer")) {
        // An extension's function, so from glXGetProcAddressARB (the library itself need not
        // export it); the extension listed above makes its stub a real one.
        void* (*getProc)(const unsigned char*) = nullptr;
        glx.Get(getProc, "glXGetProcAddressARB");
        if (getProc)
            copySubBuffer_ = reinterpret_cast<decltype(copySubBuffer_)>(
                getProc(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
        if (copySubBuffer_) {
            kind_ = Kind::Preserved;
            description_ =
                "GLX, no buffer age: frames reach the window as copies of what changed, which "
                "keep the back buffer";
        }
    }
}

void BackBuffer::CopyToWindow(int x, int y, int width, int height) const {
    if (copySubBuffer_ && width > 0 && height > 0)
        copySubBuffer_(glXGetCurrentDisplay_(), glXGetCurrentDrawable_(), x, y, width, height);
}

bool BackBuffer::HoldsLastPresented() const {
    switch (kind_) {
        case Kind::Preserved:
            return true;
        case Kind::Aged:
            if (egl_) {
                int age = 0;
                void* display = eglGetCurrentDisplay_();
                void* surface = eglGetCurrentSurface_(kEglDraw);
                return surface && eglQuerySurface_(display, surface, kEglBufferAge, &age) &&
                       age == 1;
            } else {
                unsigned age = 0;
                glXQueryDrawable_(glXGetCurrentDisplay_(), glXGetCurrentDrawable_(),
                                  kGlxBackBufferAge, &age);
                return age == 1;
            }
        case Kind::Unknown:
            break;
    }
    return false;
}

}  // namespace vx
