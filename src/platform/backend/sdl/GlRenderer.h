#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/Engine.h"
#include "render/DrawList.h"
#include "render/FrameDamage.h"
#include "render/PictureId.h"
#include "render/Screen.h"
#include "render/Texture.h"
#include "sdl/BackBuffer.h"
#include "sdl/GameArea.h"
#include "sdl/GlApi.h"
#include "sdl/QuadBatch.h"
#include "sdl/TextCache.h"
#include "ui/DrawListBuilder.h"

namespace vx {

struct Mesh;

// Draws the running engine's scene into the current GL ES 3.0 context, once per frame from
// Engine::Step: DrawListBuilder lists the frame (ui/DrawListBuilder.h says in which order)
// and this only draws the list:
//  - the bars outside the game area black, the game area in the list's background colour;
//  - the horizon's band once the opaque meshes are drawn, at the far plane, so it fills only
//    the background they leave uncovered;
//  - meshes with the lit program: Lambert plus the light's ambient share, times its intensity
//    and colour, in the material colour times the vertex colour; a UI mesh in game-area pixels with
//    a depth buffer cleared for it alone;
//  - sprites, particles and UI quads through one quad batch: pictures made by code, raw images
//    (uploaded when their version changes) and text (SDL_ttf, a texture per distinct string and
//    size, made again only when the string changes) on the textured program; plain quads and
//    particles on the flat one. Rounded rectangles and the disc picture are drawn as triangles
//    mostly on the flat program (AddRoundedBox, AddDisc): under llvmpipe a menu's cost is its
//    fill, and a colour alone fills at about a third of the cost of a sampled picture.
// A frame whose list has the signature of the frame presented last is reported unchanged; with
// SetSkipUnchanged(true) it is not drawn either, and the caller then must not present it.
// When the back buffer still holds the frame drawn last (BackBuffer says when), only the pixels
// FrameDamage finds changed are drawn again: the whole list, clear included, under a scissor
// around them; the rest of the buffer is left as it is, so a capture still reads a whole frame.
// When it does not, the frames are kept in a canvas of the renderer's own, drawn the same way
// and copied whole to the back buffer.
// With SetSamples(n > 0) on a GL that has multisampling, every frame is drawn into a
// multisampled buffer of the drawable's size that keeps it (so the damage rules hold there) and
// resolved into the back buffer: the damaged rectangle when the back buffer holds the last
// frame, else the whole of it (a standing picture through a kept single-sample copy, when the
// back buffer forgets). The canvas is then not used.
// After the first frames of a scene a frame allocates nothing.
class GlRenderer : public FrameRenderer, public ScreenReader {
  public:
    struct Stats {
        int drawCalls = 0;
        int meshes = 0;    // mesh renderers drawn
        int quads = 0;     // sprites, particles and UI quads
        size_t items = 0;  // draw list items
        size_t textTextures = 0;
        uint64_t textRenders = 0;   // strings drawn by SDL_ttf since start
        int64_t damagedPixels = 0;  // of the game area, drawn again in the last frame
        bool wholeFrame = false;    // the last frame was drawn whole
    };

    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // With the context current: loads the GL functions, builds the programs and the fonts from
    // `fontFolder`. False (logged) when drawing cannot work; missing fonts only turn text off.
    bool Init(GlApi::Loader loader, const std::string& fontFolder);
    // With the context still current: frees every GL object.
    void Shutdown();
    bool ready() const { return ready_; }

    // The drawable's size and where the game area sits in it; also sets the context's screen size.
    void SetTarget(int drawableWidth, int drawableHeight, const GameArea& area);
    const GameArea& area() const { return area_; }

    // Lists the current engine's scene and draws the list (unless skipping an unchanged frame).
    void Render() override;
    // Draws a list made elsewhere.
    void Draw(const DrawList& list);
    // Reads the game area of the frame drawn last; when the frame has been presented since, or
    // its drawing was skipped, the scene is drawn again first, so a capture never reads a stale
    // or undefined buffer.
    bool ReadScreen(Texture& out) override;
    // Any region of the drawable (pixels from its bottom-left), bars included; same rules.
    bool ReadPixels(int x, int y, int width, int height, Texture& out);
    // Waits until the GPU has carried out every command so far (benchmarks, exact timings).
    void Finish() {
        if (ready_) gl_.Finish();
    }
    // The backend tells the renderer when the back buffer was handed to the screen.
    void FramePresented();
    // The window system lost what the screen showed (uncovered, shown again): the next frame is
    // drawn whole even if its picture is unchanged.
    void ForgetPresented() { presentedKnown_ = false; }
    // With tracking off (or a back buffer whose content is unknown) every frame is drawn whole.
    void SetDamageTracking(bool on) { damageTracking_ = on; }
    const BackBuffer& backBuffer() const { return backBuffer_; }
    // Keeps frames in the canvas even when the back buffer keeps them (tests).
    void SetDrawThroughCanvas(bool on) { forceCanvas_ = on; }
    // Whether the last frame was drawn into the canvas and copied.
    bool drawsThroughCanvas() const { return lastCanvas_; }
    // The GPU the context runs on, as GL_RENDERER names it; "" before Init or when unnamed.
    std::string gpuName();
    // Samples per pixel for anti-aliased edges, 0 for none; more than the GL has are cut down.
    void SetSamples(int samples);
    // The samples of the last frame's multisampled buffer, 0 when it was drawn without one.
    int samples() const { return lastMsaa_ ? msaaSamples_ : 0; }

    // Where a text item lands on the game area, in pixels from its bottom-left: the lines as laid
    // out (all of them, wrapped to the item's width; `lines` of them) and the glyphs' ink within
    // them.
    struct TextExtent {
        glm::vec2 linesMin{0}, linesMax{0}, inkMin{0}, inkMax{0};
        int lines = 0;
    };
    // False when the item draws nothing (no font, an empty string, no ink).
    bool MeasureText(const DrawItem& item, TextExtent& out);

    // Whether the last Render listed the same picture as the frame presented last.
    bool lastFrameUnchanged() const { return unchanged_; }
    // Whether the last Render drew (false when it skipped an unchanged frame).
    bool lastFrameDrawn() const { return lastDrawn_; }
    void SetSkipUnchanged(bool skip) { skipUnchanged_ = skip; }
    const DrawList& drawList() const { return list_; }

    const Stats& stats() const { return stats_; }

  private:
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        size_t vertexCount = 0, colorCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        GLuint texture = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    enum class State : uint8_t { None, Opaque, Transparent, Ui };

    void Enter(State state, const DrawList& list);
    void DrawHorizon(const DrawList& list);
    void DrawMesh(const DrawItem& item, const glm::mat4& viewProj);
    void DrawUiMesh(const DrawItem& item);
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
    static FrameDamage::Rect WidenText(void* self, const DrawItem& item,
                                       const FrameDamage::Rect& fromList);
    void AddUiQuad(const RectFrame& frame, glm::vec2 min, glm::vec2 max, const Color& color,
                   glm::vec2 uvMin, glm::vec2 uvMax, float radius, glm::vec2 shift,
                   QuadShape shape);

    void AddDisc(const RectFrame& frame, GLuint texture, const Color& color);
    void AddRoundedBox(const RectFrame& frame, glm::vec2 half, float radius, float edge,
                       const Color& color);

    bool UseCanvas();
    void ShowCanvas();
    void FreeCanvas();
    bool UseMsaa();
    void ShowMsaa(const FrameDamage::Rect& damage, bool whole, bool backKnown);
    void Resolve(GLuint from, GLuint to, const FrameDamage::Rect& damage, bool whole);
    void FreeMsaa();

    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    GLuint PictureFor(PictureId id);
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);
    void Upload(GLuint& texture, int width, int height, const uint8_t* rgba);
    void Purge();

    static constexpr int kMaxArcSegments = 24;
    static constexpr int kMaxOutline = 4 * (kMaxArcSegments + 1);

    GlApi gl_;
    bool ready_ = false;
    GLuint litProgram_ = 0;
    GLint uMvp_ = -1, uNormal_ = -1, uColor_ = -1, uToLight_ = -1, uLight_ = -1, uAmbient_ = -1;
    GLuint white_ = 0;
    QuadBatch batch_;
    TextCache text_;
    bool textReady_ = false;

    int drawableWidth_ = 0, drawableHeight_ = 0;
    GameArea area_;
    uint64_t frame_ = 0;  // frames drawn
    Stats stats_;
    State state_ = State::None;
    glm::mat4 viewProj_{1}, uiProj_{1};

    DrawListBuilder builder_;
    DrawList list_;
    BackBuffer backBuffer_;
    FrameDamage damage_;
    bool damageTracking_ = true;
    GLuint canvasFbo_ = 0, canvasColor_ = 0, canvasDepth_ = 0;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    GLuint resolvedFbo_ = 0, resolvedColor_ = 0;  // where the back buffer forgets its frames
    bool resolvedKept_ = false;
    int samplesWanted_ = 0, msaaSamples_ = 0, msaaWidth_ = 0, msaaHeight_ = 0;
    bool msaaKept_ = false, msaaFailed_ = false, msaaChecked_ = false, lastMsaa_ = false;
    bool canvasKept_ = false, canvasFailed_ = false, forceCanvas_ = false, lastCanvas_ = false;
    // The back buffer holds a frame drawn since the last present, with this signature.
    bool drawn_ = false;
    uint64_t drawnSignature_ = 0;
    // What the screen shows: the signature of the frame presented last, when known.
    bool presentedKnown_ = false;
    uint64_t presentedSignature_ = 0;
    bool unchanged_ = false, lastDrawn_ = false, skipUnchanged_ = false;

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    GLuint pictures_[static_cast<size_t>(PictureId::Count)] = {};
    std::vector<float> meshScratch_;
    Texture pictureScratch_;
};

}  // namespace vx
