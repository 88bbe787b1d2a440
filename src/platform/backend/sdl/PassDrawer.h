#pragma once

#include <cstdint>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "render/DrawList.h"
#include "render/FrameDamage.h"
#include "sdl/GlApi.h"
#include "sdl/GpuCache.h"
#include "sdl/PassTarget.h"
#include "sdl/QuadBatch.h"
#include "sdl/TextCache.h"

namespace vx {

class ProgramStore;

// Draws a DrawList into the target it is handed, under a scissor around the target's damage, in
// the list's order (ui/DrawListBuilder.h says which):
//  - the game area in the list's background colour;
//  - the horizon's band once the opaque meshes are drawn, at the far plane, so it fills only
//    the background they leave uncovered;
//  - meshes with the lit program: Lambert plus the light's ambient share, times its intensity
//    and colour, in the material colour times the vertex colour; a UI mesh in game-area pixels with
//    a depth buffer cleared for it alone;
//  - sprites, particles and UI quads through one quad batch: pictures made by code, raw images
//    (uploaded when their version changes) and text (SDL_ttf, a texture per distinct string and
//    size, made again only when the string changes) on the textured program; plain quads and
//    particles on the flat one. Rounded rectangles and the disc picture are drawn as triangles
//    mostly on the flat program (sdl/UiShapes.h): under llvmpipe a menu's cost is its fill, and
//    a colour alone fills at about a third of the cost of a sampled picture.
// A frame may be drawn in two parts into two targets: the items up to FlatUiFrom into one (with
// the background and the horizon), the rest, the flat UI at the end of the list, into another
// over it, as a multisampled frame draws them after its resolve.
// It knows nothing of where the target ends up; after the first frames of a scene a frame
// allocates nothing.
class PassDrawer {
  public:
    struct Stats {
        int drawCalls = 0;
        int meshes = 0;   // mesh renderers drawn
        int quads = 0;    // sprites, particles and UI quads
        int leftOut = 0;  // items outside the damaged pixels, not drawn
    };
    // Where a text item lands on the game area, in pixels from its bottom-left: the lines as laid
    // out (all of them, wrapped to the item's width; `lines` of them) and the glyphs' ink within
    // them.
    struct TextExtent {
        glm::vec2 linesMin{0}, linesMax{0}, inkMin{0}, inkMax{0};
        int lines = 0;
    };

    // With the context current: builds the programs and the fonts from `fontFolder`. False when
    // drawing cannot work; missing fonts only turn text off. `gl` outlives this drawer's use.
    bool Init(const GlApi& gl, const std::string& fontFolder, ProgramStore* programs = nullptr);
    // With the context still current: frees every GL object.
    void Shutdown();

    // The frame number strings are stamped with, and unseen ones evicted by.
    void SetFrame(uint64_t frame) { frame_ = frame; }
    // Where the flat UI at the end of `list` starts: the images, raw images and text after the
    // last item of the 3D scene or mesh under a canvas. Their edges are smooth by their own
    // alpha (rounded boxes, discs, text), so they need no samples; list.size() when there are
    // none.
    static size_t FlatUiFrom(const DrawList& list);
    // Draws the items from `from` up to `to` of `list` into `target`, under a scissor around its
    // damage. The part from the first item fills the damage with the background first, and draws
    // the horizon's band even if it ends before the band's turn comes; a later part draws over
    // what the earlier ones left. Stats add up over the parts of a frame.
    void Draw(const DrawList& list, const PassTarget& target, size_t from = 0,
              size_t to = SIZE_MAX);
    // False when the item draws nothing (no font, an empty string, no ink).
    bool MeasureText(const DrawItem& item, TextExtent& out);

    const Stats& stats() const { return stats_; }
    size_t textTextures() const { return text_.size(); }
    uint64_t textRenders() const { return text_.renders(); }
    GpuCache& cache() { return cache_; }

  private:
    enum class State : uint8_t { None, Opaque, Transparent, Ui };

    void Enter(State state, const DrawList& list);
    void DrawHorizon(const DrawList& list);
    void DrawMesh(const DrawItem& item, const glm::mat4& viewProj);
    void DrawUiMesh(const DrawItem& item, const DrawList& list);
    void DrawSprite(const DrawItem& item);
    void DrawParticles(const DrawItem& item, const DrawList& list);
    void DrawImage(const DrawItem& item);
    void DrawRawImage(const DrawItem& item);
    void DrawText(const DrawItem& item);
    // Where a string's texture lands: its inked part, in the frame's units, and the shift that
    // puts an upright one on whole pixels.
    struct TextQuad {
        const TextCache::Entry* entry = nullptr;
        glm::vec2 inkMin{0}, inkMax{0}, uv0{0}, uv1{0}, shift{0};
    };
    bool PlaceText(const DrawItem& item, TextQuad& out);
    void Purge();

    const GlApi* gl_ = nullptr;
    GLuint litProgram_ = 0;
    GLint uMvp_ = -1, uNormal_ = -1, uColor_ = -1, uToLight_ = -1, uLight_ = -1, uAmbient_ = -1;
    QuadBatch batch_;
    TextCache text_;
    bool textReady_ = false;
    GpuCache cache_;

    uint64_t frame_ = 0;
    int width_ = 0, height_ = 0;     // the game area drawn into
    int originX_ = 0, originY_ = 0;  // its corner in the framebuffer
    FrameDamage::Rect damage_;       // the game-area pixels this frame draws
    FrameDamage meshBounds_;         // where UI meshes reach, from their bounding boxes
    Stats stats_;
    State state_ = State::None;
    glm::mat4 viewProj_{1}, uiProj_{1};
};

}  // namespace vx
