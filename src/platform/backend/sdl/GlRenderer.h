#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "render/DrawList.h"
#include "render/FrameDamage.h"
#include "sdl/BackBuffer.h"
#include "sdl/GameArea.h"
#include "sdl/GlApi.h"
#include "sdl/PassDrawer.h"
#include "sdl/Presenter.h"
#include "sdl/ProgramStore.h"

namespace vx {

struct Texture;

// Draws the draw lists it is handed into the current GL ES 3.0 context, in two parts: the
// Presenter decides what each frame must draw and where (the back buffer, the canvas, the
// multisampled buffer) and puts it on the back buffer; the PassDrawer draws the list into the
// target the presenter gives it (with samples, the flat UI at the end of the list into the
// single-sample target the resolve gives).
// A frame whose list has the signature of the frame presented last is reported unchanged; with
// SetSkipUnchanged(true) it is not drawn either, and the caller then must not present it.
class GlRenderer {
  public:
    struct Stats {
        int drawCalls = 0;
        int meshes = 0;        // mesh renderers drawn
        int quads = 0;         // sprites, particles and UI quads
        size_t items = 0;      // draw list items
        int itemsLeftOut = 0;  // items that could change no damaged pixel, not drawn
        size_t textTextures = 0;
        uint64_t textRenders = 0;   // strings drawn by SDL_ttf since start
        int64_t damagedPixels = 0;  // of the game area, drawn again in the last frame
        bool wholeFrame = false;    // the last frame was drawn whole
        // Blits between buffers in the last frame (resolves of the samples, copies of the canvas
        // or the kept single-sample frame to the back buffer) and the pixels they copied.
        int blits = 0;
        int64_t blitPixels = 0;
    };
    using TextExtent = PassDrawer::TextExtent;

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // With the context current: loads the GL functions, builds the programs and the fonts from
    // `fontFolder`. False (logged) when drawing cannot work; missing fonts only turn text off.
    // With a `cacheFolder` (absolute or inside the data folder), the linked programs and the
    // pictures made by code are kept in it (programs/, pictures/) for the next start to read.
    bool Init(GlApi::Loader loader, const std::string& fontFolder,
              const std::string& cacheFolder = {});
    // With the context still current: frees every GL object.
    void Shutdown();
    bool ready() const { return ready_; }

    // The drawable's size and where the game area sits in it.
    void SetTarget(int drawableWidth, int drawableHeight, const GameArea& area);
    const GameArea& area() const { return presenter_.area(); }

    // Draws `list` (of the game area's size), unless skipping an unchanged frame.
    void Render(const DrawList& list);
    // Draws `list` whether or not it changed.
    void Draw(const DrawList& list);
    // Whether the back buffer holds a frame drawn since it was last presented. A capture of one
    // that does not (presented since, or its drawing skipped) would read a stale or undefined
    // buffer: the caller draws the frame again first.
    bool holdsDrawnFrame() const;
    // Reads the game area of the back buffer as it stands.
    bool ReadScreen(Texture& out);
    // Any region of the drawable (pixels from its bottom-left), bars included.
    bool ReadPixels(int x, int y, int width, int height, Texture& out);
    // The GPU's copies of meshes, images and the pictures made by code.
    GpuCache& cache() { return drawer_.cache(); }
    // The programs kept across starts; null without a cache folder.
    const ProgramStore* programStore() const { return programs_ ? &*programs_ : nullptr; }
    // Waits until the GPU has carried out every command so far (benchmarks, exact timings).
    void Finish() {
        if (ready_) gl_.Finish();
    }
    // Before a present: where the window takes copies of the back buffer instead of swaps, copies
    // what was drawn since the last present and returns true (the backend then does not swap).
    bool PresentByCopy() { return ready_ && presenter_.PresentByCopy(); }
    // Pixels the presents by copy have put on the window so far.
    int64_t copiedToWindow() const { return presenter_.copiedToWindow(); }
    // The backend tells the renderer when the back buffer was handed to the screen.
    void FramePresented() { presenter_.Presented(); }
    // The window system lost what the screen showed (uncovered, shown again): the next frame is
    // drawn whole even if its picture is unchanged.
    void ForgetPresented() { presenter_.ForgetPresented(); }
    // With tracking off (or a back buffer whose content is unknown) every frame is drawn whole.
    void SetDamageTracking(bool on) { presenter_.SetDamageTracking(on); }
    const BackBuffer& backBuffer() const { return presenter_.backBuffer(); }
    // Whether the last frame was drawn into the canvas and copied.
    bool drawsThroughCanvas() const { return presenter_.drawsThroughCanvas(); }
    // The GPU the context runs on, as GL_RENDERER names it; "" before Init or when unnamed.
    std::string gpuName();
    // Samples per pixel for anti-aliased edges, 0 for none; more than the GL has are cut down.
    void SetSamples(int samples) { presenter_.SetSamples(samples); }
    // The samples of the last frame's multisampled buffer, 0 when it was drawn without one.
    int samples() const { return presenter_.samples(); }

    // False when the item draws nothing (no font, an empty string, no ink).
    bool MeasureText(const DrawItem& item, TextExtent& out) {
        return drawer_.MeasureText(item, out);
    }

    // Whether the last Render listed the same picture as the frame presented last.
    bool lastFrameUnchanged() const {
        return outcome_ == Outcome::Unchanged || outcome_ == Outcome::Skipped;
    }
    // Whether the last Render drew (false when it skipped an unchanged frame).
    bool lastFrameDrawn() const {
        return outcome_ == Outcome::Drawn || outcome_ == Outcome::Unchanged;
    }
    void SetSkipUnchanged(bool skip) { skipUnchanged_ = skip; }

    const Stats& stats() const { return stats_; }

  private:
    // What became of the last frame asked for.
    enum class Outcome : uint8_t {
        None,       // nothing drawn (no context, no game area)
        Drawn,      // a new picture
        Unchanged,  // the picture on screen, drawn again
        Skipped,    // the picture on screen, not drawn
    };

    static FrameDamage::Rect WidenText(void* self, const DrawItem& item,
                                       const FrameDamage::Rect& fromList);

    GlApi gl_;
    bool ready_ = false;
    Presenter presenter_;
    std::optional<ProgramStore> programs_;
    PassDrawer drawer_;
    uint64_t frame_ = 0;  // frames drawn
    Stats stats_;
    Outcome outcome_ = Outcome::None;
    bool skipUnchanged_ = false;
};

}  // namespace vx
