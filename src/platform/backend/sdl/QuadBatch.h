#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/Color.h"
#include "sdl/GlApi.h"

namespace vx {

class ProgramStore;

// One corner of a textured, tinted quad. `local` is the corner's place relative to the quad's
// centre and `shape` holds half the quad's size and a corner radius, all in pixels: the shader
// rounds the corners when the radius is above 0.
struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    uint8_t color[4];
    glm::vec2 local;
    glm::vec3 shape;
};

// How a quad's pixels are worked out. Each has its own program, so the common cases stay on
// llvmpipe's cheapest paths: a texture times the colour, or the colour alone.
enum class QuadShape : uint8_t {
    Textured,  // the texture times the colour
    Flat,      // the colour alone
    Rounded,   // the texture times the colour, corners rounded by `shape`'s radius
};

// Collects quads that share a texture, a matrix and a shape and draws them with one call. The
// vertex store keeps its capacity, so steady frames allocate nothing.
class QuadBatch {
  public:
    // A busy screen draws about a hundred quads; a run of more is drawn in several calls. The
    // store is kept twice (here and in the driver), so it is sized for the screens, not for the
    // worst case.
    static constexpr size_t kMaxQuads = 1024;

    bool Init(const GlApi& gl, ProgramStore* programs = nullptr);
    void Shutdown();

    // Starts a run of quads drawn with `mvp` (world or game-area pixels to clip space).
    void Begin(const glm::mat4& mvp);
    void SetTexture(GLuint texture);
    // Corners in order: bottom-left, bottom-right, top-right, top-left. A quad is drawn as the
    // triangles (0, 1, 2) and (0, 2, 3), so two triangles of a fan around corner 0 fit one too.
    void Add(const QuadVertex (&corners)[4], QuadShape shape);
    void Flush();

    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

    static void Pack(const Color& c, uint8_t out[4]);

  private:
    void PointAttributes(size_t firstVertex);

    const GlApi* gl_ = nullptr;
    struct Program {
        GLuint program = 0;
        GLint mvp = -1, texture = -1;
    };
    static constexpr int kPrograms = 3;
    Program programs_[kPrograms];  // by QuadShape
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    QuadShape shape_ = QuadShape::Textured;
    GLuint texture_ = 0;
    glm::mat4 mvp_{1};
    std::vector<QuadVertex> vertices_;
    size_t cursor_ = 0;  // next free vertex of the GPU store
    int drawCalls_ = 0;
};

}  // namespace vx
