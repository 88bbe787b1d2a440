#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/Engine.h"
#include "render/Screen.h"
#include "sdl/GameArea.h"
#include "sdl/GlApi.h"
#include "sdl/QuadBatch.h"
#include "sdl/TextCache.h"
#include "ui/RectLayout.h"
#include "ui/RawImage.h"

namespace vx {

class Camera;
class Canvas;
class Image;
class Text;
struct Mesh;

// Draws the running engine's scene into the current GL ES 3.0 context, once per frame from
// Engine::Step. What it draws, in order:
//  - the bars outside the game area black, the game area in the main camera's background colour;
//  - mesh renderers with the main camera, lit by the first enabled directional light (Lambert
//    plus the light's ambient share, times its intensity and colour) in the material colour;
//    opaque ones first by render queue, then the blended ones, sprites and particle systems
//    together by render queue, then sorting order (sprites), then back to front;
//  - sprite renderers as textured quads in the object's x-y plane (x-z when `horizontal`),
//    moved by `offset` in object space, pictures made by code;
//  - particle systems as quads facing the camera;
//  - the canvases by sorting order, each element in hierarchy order: images (plain, rounded,
//    pictures made by code), raw images (uploaded when their version changes) and text (SDL_ttf,
//    a texture per distinct string and size, made again only when the string changes).
// Objects that are not active in the hierarchy, disabled components and templates are skipped.
// Colours are clamped to [0, 1]. After the first frames of a scene a frame allocates nothing.
class GlRenderer : public FrameRenderer, public ScreenReader {
  public:
    struct Stats {
        int drawCalls = 0;
        int meshes = 0;  // mesh renderers drawn
        int quads = 0;   // sprites, particles and UI quads
        size_t textTextures = 0;
        uint64_t textRenders = 0;  // strings drawn by SDL_ttf since start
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

    void Render() override;
    // Reads the game area of the frame drawn last; when the frame has been presented since,
    // the scene is drawn again first, so a capture never reads a stale or undefined buffer.
    bool ReadScreen(Texture& out) override;
    // Any region of the drawable (pixels from its bottom-left), bars included; same rules.
    bool ReadPixels(int x, int y, int width, int height, Texture& out);
    // Waits until the GPU has carried out every command so far (benchmarks, exact timings).
    void Finish() {
        if (ready_) gl_.Finish();
    }
    // The backend tells the renderer when the back buffer was handed to the screen.
    void FramePresented() { drawn_ = false; }

    const Stats& stats() const { return stats_; }

  private:
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        size_t vertexCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        GLuint texture = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    struct NamedPicture {
        std::string name;
        GLuint texture = 0;
    };
    struct DrawItem {
        enum Kind : uint8_t { kMesh, kSprite, kParticles } kind;
        int queue;
        int order;
        float depth;
        uint32_t index;
        const Component* component;
        glm::mat4 model;
    };

    void DrawScene(Engine& engine, Camera& camera);
    void DrawMesh(const DrawItem& item, const glm::mat4& viewProj);
    void DrawSprite(const DrawItem& item);
    void DrawParticles(const DrawItem& item, const glm::vec3& right, const glm::vec3& up);
    void DrawUi(Engine& engine);
    void DrawUiNode(const SceneObject& object, const RectFrame& parent, bool isCanvas);
    void DrawImage(const Image& image, const RectFrame& frame);
    void DrawRawImage(const RawImage& image, const RectFrame& frame);
    void DrawText(const Text& text, const RectFrame& frame);
    void AddUiQuad(const RectFrame& frame, glm::vec2 min, glm::vec2 max, const Color& color,
                   glm::vec2 uvMin, glm::vec2 uvMax, float radius, bool snap);

    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    GLuint PictureFor(std::string_view name);
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);
    void Upload(GLuint& texture, int width, int height, const uint8_t* rgba);
    void Purge();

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
    bool drawn_ = false;
    uint64_t frame_ = 0;
    Stats stats_;

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<NamedPicture> pictures_;
    std::vector<DrawItem> opaque_, blended_;
    struct CanvasItem {
        int order;
        uint32_t index;
        const SceneObject* object;
        const Canvas* canvas;
    };
    std::vector<CanvasItem> canvases_;
    std::vector<float> meshScratch_;
    Texture pictureScratch_;
};

}  // namespace vx
