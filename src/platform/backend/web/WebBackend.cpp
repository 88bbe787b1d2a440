#include "web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "core/Engine.h"
#include "sdl/SdlBackend.h"
#include "storage/DataFolder.h"
#include "sys/Log.h"
#include "web/SafeArea.h"

// clang-format off
// The page's write-back of the settings folder (web/pre.js): when the settings database
// changed since the last write, or always with `force`.
EM_JS(void, vx_store_write_back, (const char* folder, int force), {
    if (Module.vxStore && Module.vxStore.persistent)
        Module.vxStore.writeBack(UTF8ToString(folder), force);
});

EM_JS(double, vx_canvas_css_size, (int height), {
    var canvas = Module.canvas || document.getElementById("canvas");
    if (!canvas) return 0;
    var r = canvas.getBoundingClientRect();
    return height ? r.height : r.width;
});
// clang-format on

namespace vx {

namespace {

struct PageLoop {
    Engine& engine;
    SdlBackend& sdl;
    WebBackend backend;
    FrameLoop loop;
    std::function<void()> finished;
    std::string folder;
    bool ended = false;

    PageLoop(Engine& e, SdlBackend& s, LoopOptions o, std::function<void()> f)
        : engine(e),
          sdl(s),
          backend(s),
          loop(e, backend, std::move(o)),
          finished(std::move(f)),
          folder(DataFolder()) {}

    void Turn(bool forceWrite) {
        if (ended) return;
        if (!loop.Turn()) {
            ended = true;
            emscripten_cancel_main_loop();
            if (finished) finished();
            forceWrite = true;
        }
        vx_store_write_back(folder.c_str(), forceWrite ? 1 : 0);
    }
};

PageLoop* g_page = nullptr;

void OnAnimationFrame(void*) {
    g_page->Turn(false);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    // No animation frames come while hidden: this turn tells the game (SDL has queued the hide
    // or the show), and a hidden page writes its settings back at once.
    g_page->Turn(e->hidden != 0);
    return EM_FALSE;
}

const char* OnLeave(int, const void*, void*) {
    vx_store_write_back(g_page->folder.c_str(), 1);
    return nullptr;
}

}  // namespace

void PageSize(int& width, int& height) {
    width = static_cast<int>(vx_canvas_css_size(0) + 0.5);
    height = static_cast<int>(vx_canvas_css_size(1) + 0.5);
}

void WebBackend::PumpEvents(Engine& engine) {
    // The phone's notch, corners and home bar, as the page's CSS tells them; they change only
    // with the page's shape, so a look now and then is enough.
    if (turnsToInsets_-- <= 0) {
        const SafeAreaInsets s = PageSafeArea();
        engine.context().SetScreenInsets(Insets{s.top, s.right, s.bottom, s.left});
        turnsToInsets_ = 30;
    }
    sdl_.PumpEvents(engine);
}

void WebBackend::Present() {
    sdl_.Present();
}

double WebBackend::Now() {
    return emscripten_get_now() / 1000.0;
}

bool WebBackend::hidden() const {
    return sdl_.hidden();
}

bool WebBackend::frameUnchanged() const {
    return sdl_.frameUnchanged();
}

void RunEachAnimationFrame(Engine& engine, SdlBackend& sdl, LoopOptions options,
                           std::function<void()> finished) {
    options.pace = false;  // the browser's animation frames are the beat
    g_page = new PageLoop(engine, sdl, std::move(options), std::move(finished));
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, OnLeave);
    Log("web: the page runs the frames");
    // 0 frames a second: every animation frame. Throws to the browser and never returns.
    emscripten_set_main_loop_arg(OnAnimationFrame, nullptr, 0, 1);
    __builtin_unreachable();
}

}  // namespace vx
