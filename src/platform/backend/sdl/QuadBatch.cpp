/*
 * Gathers quads on the CPU and draws them in runs from one vertex store and one fixed index
 * buffer. Add appends four corners; a change of matrix, shape or texture, or a full batch, makes
 * Flush draw what is waiting with the state it was added under. Flush uploads the run behind the
 * previous ones and points the attributes at it. The last run of a frame is drawn only when the
 * caller flushes.
 */
#include "sdl/QuadBatch.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "sdl/GlProgram.h"

namespace vx {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Square quads: a texture times a colour, which llvmpipe draws on its fast path. Keeping the
// corner rounding out of this program is what makes a screen of buttons cheap.
const char* kPlainFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    oColor = texture(uTexture, vUv) * vColor;
}
)";

// Rounds corners by the signed distance d to the outline, fading alpha over one pixel. With a half
// size of (50, 20) and radius 8, the corner (50, 20) gives q = (8, 8) and d = 11.3 - 8 = 3.3, so
// alpha is 0. The edge point (50, 0) gives q = (8, -12) and d = 0, so alpha is halved. The centre
// gives d = -20 and keeps its full alpha.
const char* kRoundedFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec3 vShape;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    float r = vShape.z;
    vec2 q = abs(vLocal) - vShape.xy + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
    oColor = c;
}
)";

// Untextured quads: the colour alone.
const char* kFlatFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

}  // namespace

// Clamps each channel and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives
// 255. Without the clamp, the cast of a value outside a byte's range would be undefined.
void QuadBatch::Pack(const Color& c, uint8_t out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool QuadBatch::Init(const GlApi& gl, ProgramStore* programs) {
    gl_ = &gl;
    // Both arrays follow the order of QuadShape, because Flush picks the program by the shape's
    // number.
    const char* fragments[kPrograms] = {kPlainFragment, kFlatFragment, kRoundedFragment};
    const char* names[kPrograms] = {"quad", "flat quad", "rounded quad"};
    for (int i = 0; i < kPrograms; ++i) {
        Program& p = programs_[i];
        p.program = BuildGlProgram(gl, kVertex, fragments[i], names[i], programs);
        if (!p.program) return false;
        p.mvp = gl.GetUniformLocation(p.program, "uMvp");
        // The flat program has no uTexture, so its location is -1; Flush does not set it for flat
        // quads.
        p.texture = gl.GetUniformLocation(p.program, "uTexture");
    }

    std::vector<uint16_t> indices(kMaxQuads * 6);
    for (size_t q = 0; q < kMaxQuads; ++q) {
        // Quad 1 gets the indices 4, 5, 6, 4, 6, 7. The highest vertex is 1024 * 4 - 1 = 4095,
        // well within 16 bits.
        const auto v = static_cast<uint16_t>(q * 4);
        const uint16_t quad[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                  v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)};
        std::copy(quad, quad + 6, &indices[q * 6]);
    }
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    gl.GenBuffers(1, &ibo_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, kMaxQuads * 4 * sizeof(QuadVertex), nullptr, GL_STREAM_DRAW);
    // The vertex array records this binding, so it must be bound first; Flush then only binds the
    // vertex array to get the indices back.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(),
                  GL_STATIC_DRAW);
    for (GLuint a = 0; a < 5; ++a) gl.EnableVertexAttribArray(a);
    PointAttributes(0);
    gl.BindVertexArray(0);
    vertices_.reserve(kMaxQuads * 4);
    return true;
}

// The fixed index pattern starts at vertex 0, so each run points the attributes at its first
// vertex (GLES 3.0 has no base-vertex draw).
void QuadBatch::PointAttributes(size_t firstVertex) {
    const GlApi& gl = *gl_;
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    const size_t base = firstVertex * sizeof(QuadVertex);
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, position)));
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, uv)));
    // GL_TRUE scales the bytes to 0..1, the reverse of Pack: 255 reaches the shader as 1.0.
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           at(offsetof(QuadVertex, color)));
    gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, local)));
    gl.VertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, shape)));
}

// Needs the context current, since it deletes GL objects. It also copes with an Init that stopped
// halfway, because names still at 0 are skipped, and a second call returns at once.
void QuadBatch::Shutdown() {
    if (!gl_) return;
    for (Program& p : programs_) {
        if (p.program) gl_->DeleteProgram(p.program);
        p = Program{};
    }
    if (vbo_) gl_->DeleteBuffers(1, &vbo_);
    if (ibo_) gl_->DeleteBuffers(1, &ibo_);
    if (vao_) gl_->DeleteVertexArrays(1, &vao_);
    vbo_ = ibo_ = vao_ = 0;
    gl_ = nullptr;
}

void QuadBatch::Begin(const glm::mat4& mvp) {
    // Waiting quads belong to the old matrix, which Flush reads from mvp_, so they are drawn
    // before it is replaced.
    Flush();
    mvp_ = mvp;
}

void QuadBatch::SetTexture(GLuint texture) {
    if (texture == texture_) return;
    // Only the textured program reads the texture.
    if (shape_ != QuadShape::Flat) Flush();
    texture_ = texture;
}

void QuadBatch::Add(const QuadVertex (&corners)[4], QuadShape shape) {
    if (shape != shape_) {
        Flush();
        shape_ = shape;
    }
    // Keeps a run within the 4096 vertices that both the store and the index pattern cover.
    if (vertices_.size() + 4 > kMaxQuads * 4) Flush();
    vertices_.insert(vertices_.end(), corners, corners + 4);
}

void QuadBatch::Flush() {
    if (vertices_.empty() || !gl_) return;
    const GlApi& gl = *gl_;
    const Program& p = programs_[static_cast<int>(shape_)];
    gl.UseProgram(p.program);
    gl.UniformMatrix4fv(p.mvp, 1, GL_FALSE, glm::value_ptr(mvp_));
    if (shape_ != QuadShape::Flat) {
        gl.Uniform1i(p.texture, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture_);
    }
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Runs are appended to the vertex store; only when it is full is it orphaned, so the driver
    // never waits for a draw that still reads the part being written.
    if (cursor_ + vertices_.size() > kMaxQuads * 4) {
        gl.BufferData(GL_ARRAY_BUFFER, kMaxQuads * 4 * sizeof(QuadVertex), nullptr, GL_STREAM_DRAW);
        cursor_ = 0;
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(cursor_ * sizeof(QuadVertex)),
                     static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex)),
                     vertices_.data());
    // Must come before cursor_ moves on. With cursor_ at 4000, a run of 160 vertices would end at
    // 4160, past 4096, so it is written from vertex 0 of fresh storage; its 40 quads draw 240
    // indices.
    PointAttributes(cursor_);
    cursor_ += vertices_.size();
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                    nullptr);
    gl.BindVertexArray(0);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace vx
