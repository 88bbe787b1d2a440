#include "sdl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/Mesh.h"
#include "render/Pictures.h"
#include "sdl/GlProgram.h"
#include "sys/Log.h"

namespace vx {

namespace {

// Faces are flat, so the light is worked out once per vertex and not interpolated: the
// fragment stage only writes a colour, which is what llvmpipe's fill rate can afford. The
// material colour is multiplied by the vertex's own (white for meshes without colours).
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
uniform mat3 uNormal;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLight;
uniform float uAmbient;
flat out vec4 vColor;
void main() {
    float lambert = max(dot(normalize(uNormal * aNormal), uToLight), 0.0);
    vec3 shade = vec3(uAmbient) + (1.0 - uAmbient) * lambert * uLight;
    vColor = vec4(uColor.rgb * aColor.rgb * shade, uColor.a * aColor.a);
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

const char* kLitFragment = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

// Half the depth range of a UI mesh, in game-area pixels either side of the canvas.
constexpr float kUiDepth = 4096;

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(GlApi::Loader loader, const std::string& fontFolder) {
    if (ready_) return true;
    if (!gl_.Load(loader)) return false;
    litProgram_ = BuildGlProgram(gl_, kLitVertex, kLitFragment, "lit");
    if (!litProgram_ || !batch_.Init(gl_)) {
        batch_.Shutdown();
        return false;
    }
    uMvp_ = gl_.GetUniformLocation(litProgram_, "uMvp");
    uNormal_ = gl_.GetUniformLocation(litProgram_, "uNormal");
    uColor_ = gl_.GetUniformLocation(litProgram_, "uColor");
    uToLight_ = gl_.GetUniformLocation(litProgram_, "uToLight");
    uLight_ = gl_.GetUniformLocation(litProgram_, "uLight");
    uAmbient_ = gl_.GetUniformLocation(litProgram_, "uAmbient");
    const uint8_t white[4] = {255, 255, 255, 255};
    Upload(white_, 1, 1, white);
    textReady_ = text_.Init(gl_, fontFolder);
    backBuffer_.Probe();
    Log("render: back buffer: " + backBuffer_.description());
    // VEXLOR_KEEP_FRAMES=1 in the environment keeps every frame in the renderer's own copy (the
    // canvas, or with smooth edges the resolved copy) even where the back buffer keeps it: the
    // path of a window whose back buffer is unknown, taken on any machine to compare the two.
    const char* keep = std::getenv("VEXLOR_KEEP_FRAMES");
    forceCanvas_ = keep && !std::strcmp(keep, "1");
    if (forceCanvas_) Log("render: frames kept in the renderer's own copy (VEXLOR_KEEP_FRAMES)");
    damage_.SetWiden(&GlRenderer::WidenText, this);
    damage_.Forget();
    meshes_.reserve(64);
    textures_.reserve(8);
    ready_ = true;
    return true;
}

void GlRenderer::Shutdown() {
    if (!gl_.DeleteTextures) return;
    text_.Shutdown();
    textReady_ = false;
    batch_.Shutdown();
    for (auto& [key, m] : meshes_) {
        gl_.DeleteVertexArrays(1, &m.vao);
        gl_.DeleteBuffers(1, &m.vbo);
        gl_.DeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [key, t] : textures_) gl_.DeleteTextures(1, &t.texture);
    textures_.clear();
    for (GLuint& p : pictures_) {
        if (p && p != white_) gl_.DeleteTextures(1, &p);
        p = 0;
    }
    FreeCanvas();
    FreeMsaa();
    canvasFailed_ = msaaFailed_ = false;
    if (white_) gl_.DeleteTextures(1, &white_);
    if (litProgram_) gl_.DeleteProgram(litProgram_);
    white_ = litProgram_ = 0;
    ready_ = false;
    drawn_ = presentedKnown_ = false;
    damage_.Forget();
}

void GlRenderer::SetTarget(int drawableWidth, int drawableHeight, const GameArea& area) {
    drawableWidth_ = drawableWidth;
    drawableHeight_ = drawableHeight;
    area_ = area;
    Context().SetScreenSize(area.width, area.height, area.Bars(drawableWidth, drawableHeight));
    drawn_ = presentedKnown_ = false;
    damage_.Forget();
}

void GlRenderer::FramePresented() {
    // A present without a drawing since leaves the screen in an unknown state.
    presentedKnown_ = drawn_;
    presentedSignature_ = drawnSignature_;
    drawn_ = false;
}

// ---- the frame ------------------------------------------------------------------------------

void GlRenderer::Render() {
    lastDrawn_ = false;
    if (!ready_ || !Engine::HasCurrent() || area_.width <= 0 || area_.height <= 0) return;
    builder_.Build(Engine::Current(), glm::vec2(area_.width, area_.height), list_);
    unchanged_ = presentedKnown_ && list_.signature() == presentedSignature_;
    if (unchanged_ && skipUnchanged_) return;
    Draw(list_);
}

void GlRenderer::Draw(const DrawList& list) {
    if (!ready_ || area_.width <= 0 || area_.height <= 0) return;
    ++frame_;
    stats_ = Stats{};
    stats_.items = list.size();
    batch_.ResetStats();

    // Through the canvas, it holds the frame drawn last once drawn into. Otherwise the back
    // buffer does when nothing was presented since, or when what was presented was that frame
    // and the buffer kept it.
    // A multisampled buffer keeps its frames as the canvas does, and takes its place.
    const bool msaa = UseMsaa();
    bool canvas = !msaa && damageTracking_ && UseCanvas();
    if (canvas != lastCanvas_ || msaa != lastMsaa_) damage_.Forget();
    lastMsaa_ = msaa;
    const bool backKnown = drawn_ || (presentedKnown_ && backBuffer_.HoldsLastPresented());
    const bool bufferKnown = msaa ? msaaKept_ : canvas ? canvasKept_ : backKnown;
    const bool sameSize = list.screen == glm::vec2(area_.width, area_.height);
    FrameDamage::Rect damage{0, 0, area_.width, area_.height};
    bool whole = true;
    if (damageTracking_ && (msaa || canvas || backBuffer_.kind() != BackBuffer::Kind::Unknown) &&
        sameSize) {
        if (!bufferKnown) damage_.Forget();
        damage = damage_.Compare(list);
        whole = damage_.full();
        // A moving view (a run) is drawn whole every frame: straight into the back buffer,
        // without the copy. The canvas is drawn whole again once the view stands still. So is
        // the first frame: the copy's first use costs a shader build (llvmpipe compiles one),
        // which should not hold up the first picture.
        if (canvas && whole && (damage_.viewMoved() || frame_ == 1)) {
            canvas = canvasKept_ = false;
            damage_.Forget();
        }
    } else {
        damage_.Forget();
    }
    lastCanvas_ = canvas;
    stats_.damagedPixels = damage.area();
    stats_.wholeFrame = whole;
    if (damage.empty()) {
        if (canvas && !drawn_) ShowCanvas();
        if (msaa && !backKnown) ShowMsaa(damage, true, false);
        stats_.textTextures = text_.size();
        stats_.textRenders = text_.renders();
        drawn_ = lastDrawn_ = true;
        drawnSignature_ = list.signature();
        return;
    }

    gl_.BindFramebuffer(GL_FRAMEBUFFER, msaa ? msaaFbo_ : canvas ? canvasFbo_ : 0);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_CULL_FACE);
    if (!canvas && whole && (area_.width != drawableWidth_ || area_.height != drawableHeight_)) {
        gl_.Viewport(0, 0, drawableWidth_, drawableHeight_);
        gl_.ClearColor(0, 0, 0, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
    }
    const int ox = canvas ? 0 : area_.x, oy = canvas ? 0 : area_.y;
    gl_.Viewport(ox, oy, area_.width, area_.height);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(ox + damage.x0, oy + damage.y0, damage.x1 - damage.x0, damage.y1 - damage.y0);

    const Color bg = list.view.background;
    gl_.ClearColor(bg.r, bg.g, bg.b, 1);
    gl_.ClearDepthf(1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    gl_.UseProgram(litProgram_);
    if (list.sun.present) {
        gl_.Uniform3fv(uToLight_, 1, glm::value_ptr(list.sun.toLight));
        gl_.Uniform3fv(uLight_, 1, glm::value_ptr(list.sun.light));
        gl_.Uniform1f(uAmbient_, list.sun.ambient);
    } else {
        const glm::vec3 zero(0), up(0, 1, 0);
        gl_.Uniform3fv(uToLight_, 1, glm::value_ptr(up));
        gl_.Uniform3fv(uLight_, 1, glm::value_ptr(zero));
        gl_.Uniform1f(uAmbient_, 1);  // unlit: the material colour as it is
    }
    viewProj_ = list.view.viewProj;
    const glm::vec2 screen(area_.width, area_.height);
    uiProj_ = glm::mat4(1);
    uiProj_[0][0] = 2 / screen.x;
    uiProj_[1][1] = 2 / screen.y;
    uiProj_[2][2] = 1 / kUiDepth;
    uiProj_[3] = glm::vec4(-1, -1, 0, 1);

    state_ = State::None;
    bool horizonDrawn = false;
    for (const DrawItem& item : list.items()) {
        if (!horizonDrawn && !(item.kind == DrawKind::Mesh && item.pass == DrawPass::Opaque)) {
            DrawHorizon(list);
            horizonDrawn = true;
        }
        switch (item.kind) {
            case DrawKind::Mesh:
                if (item.pass == DrawPass::Opaque) {
                    Enter(State::Opaque, list);
                } else {
                    Enter(State::Transparent, list);
                    batch_.Flush();
                }
                DrawMesh(item, viewProj_);
                break;
            case DrawKind::Sprite:
                Enter(State::Transparent, list);
                DrawSprite(item);
                break;
            case DrawKind::Particles:
                Enter(State::Transparent, list);
                DrawParticles(item, list);
                break;
            case DrawKind::UiQuad:
                Enter(State::Ui, list);
                DrawImage(item);
                break;
            case DrawKind::RawImage:
                Enter(State::Ui, list);
                DrawRawImage(item);
                break;
            case DrawKind::Text:
                Enter(State::Ui, list);
                DrawText(item);
                break;
            case DrawKind::UiMesh:
                Enter(State::Ui, list);
                DrawUiMesh(item);
                break;
        }
    }
    if (!horizonDrawn) DrawHorizon(list);
    batch_.Flush();
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_SCISSOR_TEST);

    if (canvas) {
        canvasKept_ = true;
        ShowCanvas();
    }
    if (msaa) {
        msaaKept_ = true;
        ShowMsaa(damage, whole, backKnown);
    }
    stats_.drawCalls += batch_.drawCalls();
    stats_.textTextures = text_.size();
    stats_.textRenders = text_.renders();
    drawn_ = lastDrawn_ = true;
    drawnSignature_ = list.signature();
    if (frame_ % 30 == 0) Purge();
}

// The GL state of each pass, set when the list moves on to it.
void GlRenderer::Enter(State state, const DrawList& list) {
    if (state == state_) return;
    batch_.Flush();
    state_ = state;
    switch (state) {
        case State::Opaque:
            gl_.Enable(GL_DEPTH_TEST);
            gl_.DepthFunc(GL_LEQUAL);
            gl_.DepthMask(GL_TRUE);
            gl_.Disable(GL_BLEND);
            break;
        case State::Transparent:
            gl_.Enable(GL_DEPTH_TEST);
            gl_.DepthFunc(GL_LEQUAL);
            gl_.Enable(GL_BLEND);
            // The frame keeps an alpha of 1 where it was opaque, so a capture reads solid pixels.
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                  GL_ONE_MINUS_SRC_ALPHA);
            gl_.DepthMask(GL_FALSE);
            batch_.Begin(viewProj_);
            break;
        case State::Ui:
            gl_.Disable(GL_DEPTH_TEST);
            gl_.DepthMask(GL_FALSE);
            gl_.Enable(GL_BLEND);
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                  GL_ONE_MINUS_SRC_ALPHA);
            batch_.Begin(glm::ortho(0.0f, static_cast<float>(area_.width), 0.0f,
                                    static_cast<float>(area_.height), -1.0f, 1.0f));
            break;
        case State::None:
            break;
    }
}

// The band runs from the background at its foot to the horizon colour at the top edge, in clip
// space at the far plane: the depth test keeps it behind every opaque mesh already drawn.
void GlRenderer::DrawHorizon(const DrawList& list) {
    const DrawList::View& view = list.view;
    if (!view.present || view.horizonHeight <= 0) return;
    batch_.Flush();
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_BLEND);
    batch_.Begin(glm::mat4(1));
    batch_.SetTexture(0);
    const float foot = 1 - 2 * view.horizonHeight;
    const glm::vec3 corner[4] = {{-1, foot, 1}, {1, foot, 1}, {1, 1, 1}, {-1, 1, 1}};
    uint8_t low[4], high[4];
    QuadBatch::Pack(view.background, low);
    QuadBatch::Pack(view.horizon, high);
    QuadVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = corner[i];
        v[i].uv = glm::vec2(0);
        std::copy(i < 2 ? low : high, (i < 2 ? low : high) + 4, v[i].color);
        v[i].local = glm::vec2(0);
        v[i].shape = glm::vec3(0);
    }
    batch_.Add(v, QuadShape::Flat);
    batch_.Flush();
    ++stats_.quads;
    state_ = State::None;  // the next item sets its own pass up
}

void GlRenderer::DrawMesh(const DrawItem& item, const glm::mat4& viewProj) {
    GpuMesh* gpu = item.mesh ? MeshFor(*item.mesh) : nullptr;
    if (!gpu) return;
    const glm::mat4 mvp = viewProj * item.model;
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
    gl_.UseProgram(litProgram_);
    gl_.UniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    gl_.UniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(normal));
    gl_.Uniform4fv(uColor_, 1, glm::value_ptr(item.color));
    gl_.BindVertexArray(gpu->vao);
    gl_.DrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    gl_.BindVertexArray(0);
    ++stats_.drawCalls;
    ++stats_.meshes;
}

// A mesh in the canvas's space: it hides its own far faces, but only itself, and whatever the
// canvas draws after it in hierarchy order lies over it.
void GlRenderer::DrawUiMesh(const DrawItem& item) {
    batch_.Flush();
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    if (!item.blended) gl_.Disable(GL_BLEND);
    DrawMesh(item, uiProj_);
    gl_.Enable(GL_BLEND);
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_DEPTH_TEST);
}

void GlRenderer::DrawSprite(const DrawItem& item) {
    const GLuint texture = PictureFor(item.picture);
    batch_.SetTexture(texture);
    const glm::vec2 h = item.size * 0.5f;
    const glm::vec3 o = item.offset;
    const bool flat = item.horizontal;
    const glm::vec2 corner[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QuadVertex v[4];
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 local =
            flat ? glm::vec3(corner[i].x, 0, corner[i].y) : glm::vec3(corner[i].x, corner[i].y, 0);
        v[i].position = glm::vec3(item.model * glm::vec4(local + o, 1));
        v[i].uv = uv[i];
        QuadBatch::Pack(item.color, v[i].color);
        v[i].local = glm::vec2(0);
        v[i].shape = glm::vec3(0);
    }
    batch_.Add(v, texture ? QuadShape::Textured : QuadShape::Flat);
    ++stats_.quads;
}

void GlRenderer::DrawParticles(const DrawItem& item, const DrawList& list) {
    if (!item.particles) return;
    const float scale = item.particleScale;
    const glm::vec3 right = list.view.right, up = list.view.up;
    QuadVertex v[4];
    for (const ParticleSystem::Particle& p : *item.particles) {
        const glm::vec3 c = glm::vec3(item.model * glm::vec4(p.position, 1));
        const float h = p.size * scale * 0.5f;
        const glm::vec3 r = right * h, u = up * h;
        v[0].position = c - r - u;
        v[1].position = c + r - u;
        v[2].position = c + r + u;
        v[3].position = c - r + u;
        uint8_t packed[4];
        QuadBatch::Pack(p.color, packed);
        for (QuadVertex& q : v) {
            std::copy(packed, packed + 4, q.color);
            q.uv = glm::vec2(0.5f);
            q.local = glm::vec2(0);
            q.shape = glm::vec3(0);
        }
        batch_.Add(v, QuadShape::Flat);
        ++stats_.quads;
    }
}

// ---- UI -------------------------------------------------------------------------------------

void GlRenderer::AddUiQuad(const RectFrame& f, glm::vec2 min, glm::vec2 max, const Color& color,
                           glm::vec2 uvMin, glm::vec2 uvMax, float radius, glm::vec2 shift,
                           QuadShape shape) {
    const glm::vec2 local[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const glm::vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    glm::vec2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = f.ToScreen(local[i]) + shift;
    // Pixels per unit along the frame's axes, for the rounded corners' edge.
    const float sx = glm::length(glm::vec2(f.toScreen[0]));
    const float sy = glm::length(glm::vec2(f.toScreen[1]));
    const glm::vec2 halfPx = (max - min) * 0.5f * glm::vec2(sx, sy);
    uint8_t packed[4];
    QuadBatch::Pack(color, packed);
    const float r = std::min(radius * 0.5f * (sx + sy), std::min(halfPx.x, halfPx.y));
    QuadVertex v[4];
    const glm::vec2 sign[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = glm::vec3(screen[i], 0);
        v[i].uv = uv[i];
        std::copy(packed, packed + 4, v[i].color);
        v[i].local = sign[i] * halfPx;
        v[i].shape = glm::vec3(halfPx, std::max(0.0f, r));
    }
    batch_.Add(v, shape);
    ++stats_.quads;
}

void GlRenderer::DrawImage(const DrawItem& item) {
    const RectFrame& f = item.frame;
    const GLuint texture = PictureFor(item.picture);
    if (item.picture == PictureId::Circle && item.radius <= 0 && texture) {
        AddDisc(f, texture, item.color);
        return;
    }
    if (!texture && item.radius > 0) {
        const float sx = glm::length(glm::vec2(f.toScreen[0]));
        const float sy = glm::length(glm::vec2(f.toScreen[1]));
        const glm::vec2 half = glm::abs(f.size()) * 0.5f * glm::vec2(sx, sy);
        const float r = std::min(item.radius * 0.5f * (sx + sy), std::min(half.x, half.y));
        AddRoundedBox(f, half, r, 1, item.color);
        return;
    }
    batch_.SetTexture(texture);
    const QuadShape shape = !texture          ? QuadShape::Flat
                            : item.radius > 0 ? QuadShape::Rounded
                                              : QuadShape::Textured;
    AddUiQuad(f, f.min, f.max, item.color, {0, 0}, {1, 1}, item.radius, {0, 0}, shape);
}

// The disc picture drawn as a polygon and a ring around it rather than as its square. The
// picture (render/Pictures.h) is opaque out to 0.49 - 0.5/128 of its size and clear from
// 0.49 + 0.5/128, and the linear filter reaches one texel further either way; so inside the
// inner polygon the colour alone, on the flat program, gives the pixels the picture gives, and
// only the ring samples the picture: about a tenth of the square, where llvmpipe's fill goes.
void GlRenderer::AddDisc(const RectFrame& f, GLuint texture, const Color& color) {
    constexpr int kSides = 16;
    static_assert(kSides % 2 == 0, "the fan takes two triangles a quad");
    constexpr float kInner = 0.49f - 1.5f / 128, kOuter = 0.49f + 1.5f / 128;
    const glm::vec2 size = f.max - f.min;
    // The corners' directions; the outer polygon's sides touch the outer circle.
    static const auto corners = [] {
        std::array<glm::vec2, kSides> c{};
        for (int i = 0; i < kSides; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSides;
            c[i] = glm::vec2(std::cos(a), std::sin(a));
        }
        return c;
    }();
    const float grow = 1 / std::cos(3.14159265f / kSides);
    glm::vec2 inUv[kSides], outUv[kSides], in[kSides], out[kSides];
    for (int i = 0; i < kSides; ++i) {
        inUv[i] = glm::vec2(0.5f) + corners[i] * kInner;
        outUv[i] = glm::vec2(0.5f) + corners[i] * (kOuter * grow);
        in[i] = f.ToScreen(f.min + inUv[i] * size);
        out[i] = f.ToScreen(f.min + outUv[i] * size);
    }
    uint8_t packed[4];
    QuadBatch::Pack(color, packed);
    QuadVertex v[4];
    for (QuadVertex& q : v) {
        std::copy(packed, packed + 4, q.color);
        q.local = glm::vec2(0);
        q.shape = glm::vec3(0);
    }
    // The inside: a fan from the first corner, two triangles a quad.
    for (int i = 1; i + 1 < kSides; i += 2) {
        const int c[4] = {0, i, i + 1, i + 2};
        for (int j = 0; j < 4; ++j) {
            v[j].position = glm::vec3(in[c[j]], 0);
            v[j].uv = inUv[c[j]];
        }
        batch_.Add(v, QuadShape::Flat);
    }
    // The ring, textured.
    batch_.SetTexture(texture);
    for (int i = 0; i < kSides; ++i) {
        const int next = (i + 1) % kSides;
        const glm::vec2* pos[4] = {&in[i], &out[i], &out[next], &in[next]};
        const glm::vec2* uv[4] = {&inUv[i], &outUv[i], &outUv[next], &inUv[next]};
        for (int j = 0; j < 4; ++j) {
            v[j].position = glm::vec3(*pos[j], 0);
            v[j].uv = *uv[j];
        }
        batch_.Add(v, QuadShape::Textured);
    }
    ++stats_.quads;
}

// A rounded box centred on the frame, `half` and `radius` in pixels along the frame's axes,
// drawn as triangles with the flat program: the inside in the colour and a band `edge` pixels
// wide across the outline whose alpha falls to 0, which is what a signed-distance edge gives,
// without working out a distance per pixel.
void GlRenderer::AddRoundedBox(const RectFrame& f, glm::vec2 half, float radius, float edge,
                               const Color& color) {
    const float sx = glm::length(glm::vec2(f.toScreen[0]));
    const float sy = glm::length(glm::vec2(f.toScreen[1]));
    if (sx <= 0 || sy <= 0 || half.x <= 0 || half.y <= 0) return;
    const glm::vec2 centre = f.ScreenCenter();
    const glm::vec2 ax = glm::vec2(f.toScreen[0]) / sx, ay = glm::vec2(f.toScreen[1]) / sy;
    const float e = edge * 0.5f;
    // Arc segments per corner: the chord strays at most a fifth of a pixel from the arc.
    const float outer = radius + e;
    int k = 1;
    if (outer > 0.2f)
        k = std::clamp(static_cast<int>(std::ceil(1.5708f / (2 * std::acos(1 - 0.2f / outer)))), 1,
                       kMaxArcSegments);
    // Where two corners meet without a straight side between them, the second one's first
    // vertex would repeat the first one's last.
    const bool joinX = half.x - radius < 1e-3f, joinY = half.y - radius < 1e-3f;
    glm::vec2 in[kMaxOutline], out[kMaxOutline];
    int n = 0;
    const glm::vec2 quadrant[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int c = 0; c < 4; ++c) {
        // Corners counter-clockwise from the top right; top and bottom sides join along y.
        const bool skipFirst = c > 0 && ((c % 2 == 1) ? joinX : joinY);
        const bool skipLast = c == 3 && joinY;
        for (int j = skipFirst ? 1 : 0; j <= k - (skipLast ? 1 : 0); ++j) {
            const float a = (c + static_cast<float>(j) / k) * 1.5708f;
            const glm::vec2 dir(std::cos(a), std::sin(a));
            const glm::vec2 inner = glm::max(half - glm::vec2(e), glm::vec2(0));
            const float rIn = std::max(radius - e, 0.0f);
            const glm::vec2 cIn = glm::max(inner - glm::vec2(rIn), glm::vec2(0)) * quadrant[c];
            const glm::vec2 cOut = glm::max(half - glm::vec2(radius), glm::vec2(0)) * quadrant[c];
            const glm::vec2 pIn = cIn + dir * rIn, pOut = cOut + dir * (radius + e);
            in[n] = centre + ax * pIn.x + ay * pIn.y;
            out[n] = centre + ax * pOut.x + ay * pOut.y;
            ++n;
        }
    }
    uint8_t solid[4], clear[4];
    QuadBatch::Pack(color, solid);
    QuadBatch::Pack(Color(color.r, color.g, color.b, 0), clear);
    QuadVertex v[4];
    for (QuadVertex& q : v) {
        q.uv = glm::vec2(0);
        q.local = glm::vec2(0);
        q.shape = glm::vec3(0);
        std::copy(solid, solid + 4, q.color);
    }
    // The inside as a fan from the centre, two triangles a quad.
    for (int i = 0; i < n; i += 2) {
        v[0].position = glm::vec3(centre, 0);
        v[1].position = glm::vec3(in[i], 0);
        v[2].position = glm::vec3(in[(i + 1) % n], 0);
        v[3].position = glm::vec3(in[(i + 2) % n], 0);
        batch_.Add(v, QuadShape::Flat);
    }
    // The edge band, a quad per outline segment.
    std::copy(clear, clear + 4, v[1].color);
    std::copy(clear, clear + 4, v[2].color);
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        v[0].position = glm::vec3(in[i], 0);
        v[1].position = glm::vec3(out[i], 0);
        v[2].position = glm::vec3(out[next], 0);
        v[3].position = glm::vec3(in[next], 0);
        batch_.Add(v, QuadShape::Flat);
    }
    ++stats_.quads;
}

void GlRenderer::DrawRawImage(const DrawItem& item) {
    const GLuint texture = item.texture && *item.texture ? TextureFor(*item.texture) : 0;
    batch_.SetTexture(texture);
    AddUiQuad(item.frame, item.frame.min, item.frame.max, item.color, {0, 0}, {1, 1}, 0, {0, 0},
              texture ? QuadShape::Textured : QuadShape::Flat);
}

void GlRenderer::DrawText(const DrawItem& item) {
    TextQuad q;
    if (!PlaceText(item, q)) return;
    batch_.SetTexture(q.entry->texture);
    AddUiQuad(item.frame, q.inkMin, q.inkMax, item.color, q.uv0, q.uv1, 0, q.shift,
              QuadShape::Textured);
}

bool GlRenderer::PlaceText(const DrawItem& item, TextQuad& out) {
    if (!textReady_) return false;
    const RectFrame& f = item.frame;
    const float scale = f.canvasScale;
    const int pixelSize = static_cast<int>(std::lround(item.fontSize * scale));
    const int wrap = std::max(0, static_cast<int>(std::lround(f.size().x * scale)));
    const TextCache::Entry* e =
        text_.Get(item.text, pixelSize, item.bold, item.face, wrap, item.align, frame_);
    if (!e) return false;
    const glm::vec2 size = glm::vec2(e->width, e->height) / scale;
    glm::vec2 min;
    switch (item.align) {
        case TextAlign::Left:
            min.x = f.min.x;
            break;
        case TextAlign::Right:
            min.x = f.max.x - size.x;
            break;
        default:
            min.x = (f.min.x + f.max.x - size.x) * 0.5f;
            break;
    }
    min.y = (f.min.y + f.max.y - size.y) * 0.5f + static_cast<float>(e->lift) / scale;
    const glm::vec2 px0 = f.ToScreen(min), px1 = f.ToScreen(min + size);
    const bool upright =
        std::abs(px1.x - px0.x - e->width) < 0.01f && std::abs(px1.y - px0.y - e->height) < 0.01f;
    if (e->inkWidth <= 0) return false;
    out.entry = e;
    // An upright quad drawn at its texture's size lands on whole pixels, so text stays sharp.
    out.shift = upright ? glm::round(px0) - px0 : glm::vec2(0);
    // Only the inked part of the texture, whose rows run top-down.
    const glm::vec2 texels(e->width, e->height);
    out.uv0 = glm::vec2(e->inkX, e->inkY + e->inkHeight) / texels;
    out.uv1 = glm::vec2(e->inkX + e->inkWidth, e->inkY) / texels;
    out.inkMin = min + size * glm::vec2(out.uv0.x, 1 - out.uv0.y);
    out.inkMax = min + size * glm::vec2(out.uv1.x, 1 - out.uv1.y);
    return true;
}

bool GlRenderer::MeasureText(const DrawItem& item, TextExtent& out) {
    TextQuad q;
    if (item.kind != DrawKind::Text || !PlaceText(item, q)) return false;
    const RectFrame& f = item.frame;
    const glm::vec2 size = glm::vec2(q.entry->width, q.entry->height) / f.canvasScale;
    // The whole texture: the inked part grown back by the margins around the ink.
    const glm::vec2 layoutMin = q.inkMin - size * glm::vec2(q.uv0.x, 1 - q.uv0.y);
    const glm::vec2 layoutMax = layoutMin + size;
    auto bounds = [&](glm::vec2 a, glm::vec2 b, glm::vec2& lo, glm::vec2& hi) {
        lo = glm::vec2(1e30f);
        hi = glm::vec2(-1e30f);
        for (const glm::vec2 c : {a, b, glm::vec2(a.x, b.y), glm::vec2(b.x, a.y)}) {
            const glm::vec2 p = f.ToScreen(c) + q.shift;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    };
    bounds(layoutMin, layoutMax, out.linesMin, out.linesMax);
    bounds(q.inkMin, q.inkMax, out.inkMin, out.inkMax);
    out.lines = q.entry->lines;
    return true;
}

// A string's texture may reach past its rectangle (a long word, more lines than fit).
FrameDamage::Rect GlRenderer::WidenText(void* self, const DrawItem& item,
                                        const FrameDamage::Rect& fromList) {
    if (item.kind != DrawKind::Text) return fromList;
    auto& r = *static_cast<GlRenderer*>(self);
    TextExtent extent;
    if (!r.MeasureText(item, extent)) return fromList;
    const float m = FrameDamage::kMargin;
    const glm::vec2 lo = glm::max(extent.inkMin - m, glm::vec2(0));
    const glm::vec2 hi = glm::min(extent.inkMax + m, glm::vec2(r.area_.width, r.area_.height));
    FrameDamage::Rect ink;
    if (lo.x < hi.x && lo.y < hi.y)
        ink = {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)),
               static_cast<int>(std::ceil(hi.x)), static_cast<int>(std::ceil(hi.y))};
    FrameDamage::Rect out = fromList;
    out.Add(ink);
    return out;
}

// ---- the canvas ---------------------------------------------------------------------------

// A buffer of the game area's size that only this renderer draws into, for a back buffer whose
// content after a present is unknown (a GLX window without buffer age): the damage is drawn
// into it and the whole of it copied to the back buffer, one copy instead of a whole frame.
bool GlRenderer::UseCanvas() {
    if (canvasFailed_ || (backBuffer_.kind() != BackBuffer::Kind::Unknown && !forceCanvas_))
        return false;
    if (canvasFbo_ && canvasWidth_ == area_.width && canvasHeight_ == area_.height) return true;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint samples = 0;
    gl_.GetIntegerv(GL_SAMPLES, &samples);
    if (samples > 0) {
        // A copy cannot land in a multisampled buffer.
        Log("render: the screen is multisampled, so every frame is drawn whole");
        canvasFailed_ = true;
        return false;
    }
    if (!canvasFbo_) {
        gl_.GenFramebuffers(1, &canvasFbo_);
        gl_.GenRenderbuffers(1, &canvasColor_);
        gl_.GenRenderbuffers(1, &canvasDepth_);
    }
    gl_.BindRenderbuffer(GL_RENDERBUFFER, canvasColor_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, area_.width, area_.height);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, canvasDepth_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, area_.width, area_.height);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, canvasFbo_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                canvasColor_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, canvasDepth_);
    const bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    canvasKept_ = false;
    if (!complete) {
        Log("render: no canvas to keep frames in, so every frame is drawn whole");
        FreeCanvas();
        canvasFailed_ = true;
        return false;
    }
    canvasWidth_ = area_.width;
    canvasHeight_ = area_.height;
    return true;
}

void GlRenderer::ShowCanvas() {
    gl_.Disable(GL_SCISSOR_TEST);  // it would cut the copy
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (area_.width != drawableWidth_ || area_.height != drawableHeight_) {
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl_.Viewport(0, 0, drawableWidth_, drawableHeight_);
        gl_.ClearColor(0, 0, 0, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
    }
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, canvasFbo_);
    gl_.BlitFramebuffer(0, 0, area_.width, area_.height, area_.x, area_.y, area_.x + area_.width,
                        area_.y + area_.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::FreeCanvas() {
    if (canvasFbo_) gl_.DeleteFramebuffers(1, &canvasFbo_);
    if (canvasColor_) gl_.DeleteRenderbuffers(1, &canvasColor_);
    if (canvasDepth_) gl_.DeleteRenderbuffers(1, &canvasDepth_);
    canvasFbo_ = canvasColor_ = canvasDepth_ = 0;
    canvasWidth_ = canvasHeight_ = 0;
    canvasKept_ = false;
}

// ---- multisampling --------------------------------------------------------------------------

std::string GlRenderer::gpuName() {
    if (!ready_) return "";
    const auto* name = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    return name ? name : "";
}

void GlRenderer::SetSamples(int samples) {
    samplesWanted_ = std::max(0, samples);
    FreeMsaa();
    msaaFailed_ = false;
    drawn_ = presentedKnown_ = false;
    damage_.Forget();
}

// The buffer has the drawable's size, with the game area where it sits on the screen: a resolve
// must copy to the very rectangle it reads.
bool GlRenderer::UseMsaa() {
    if (samplesWanted_ <= 0 || msaaFailed_) return false;
    if (msaaFbo_ && msaaWidth_ == drawableWidth_ && msaaHeight_ == drawableHeight_) return true;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint screenSamples = 0, most = 0;
    gl_.GetIntegerv(GL_SAMPLES, &screenSamples);
    gl_.GetIntegerv(GL_MAX_SAMPLES, &most);
    if (screenSamples > 0 || most <= 0) {
        Log(screenSamples > 0 ? "render: the screen is multisampled already"
                              : "render: no multisampling, edges are not smoothed");
        msaaFailed_ = true;
        return false;
    }
    const int samples = std::min(samplesWanted_, static_cast<int>(most));
    if (!msaaFbo_) {
        gl_.GenFramebuffers(1, &msaaFbo_);
        gl_.GenRenderbuffers(1, &msaaColor_);
        gl_.GenRenderbuffers(1, &msaaDepth_);
    }
    // A resolve only lands in a buffer of the same format.
    GLint red = 0, green = 0, blue = 0, alpha = 0;
    gl_.GetIntegerv(GL_RED_BITS, &red);
    gl_.GetIntegerv(GL_GREEN_BITS, &green);
    gl_.GetIntegerv(GL_BLUE_BITS, &blue);
    gl_.GetIntegerv(GL_ALPHA_BITS, &alpha);
    const GLenum format = red == 5 && green == 6 && blue == 5 ? GL_RGB565
                          : alpha > 0                         ? GL_RGBA8
                                                              : GL_RGB8;
    const int width = drawableWidth_, height = drawableHeight_;
    gl_.BindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                       height);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && (backBuffer_.kind() == BackBuffer::Kind::Unknown || forceCanvas_)) {
        if (!resolvedFbo_) {
            gl_.GenFramebuffers(1, &resolvedFbo_);
            gl_.GenRenderbuffers(1, &resolvedColor_);
        }
        gl_.BindRenderbuffer(GL_RENDERBUFFER, resolvedColor_);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, resolvedFbo_);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                    resolvedColor_);
        complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    msaaKept_ = resolvedKept_ = false;
    if (!complete) {
        Log("render: no multisampled buffer, edges are not smoothed");
        FreeMsaa();
        msaaFailed_ = true;
        return false;
    }
    Log("render: edges smoothed with " + std::to_string(samples) + " samples a pixel");
    msaaSamples_ = samples;
    msaaWidth_ = drawableWidth_;
    msaaHeight_ = drawableHeight_;
    return true;
}

// Puts the frame on the back buffer. Where the back buffer's content is unknown, a standing
// picture is resolved where it changed into a buffer that keeps it, which is then copied whole:
// a plain copy costs less than resolving every sample of the drawable.
void GlRenderer::ShowMsaa(const FrameDamage::Rect& damage, bool whole, bool backKnown) {
    if (!resolvedFbo_ || (whole && !damage.empty())) {
        Resolve(msaaFbo_, 0, damage, whole || !backKnown);
        resolvedKept_ = false;
        return;
    }
    if (!damage.empty() || !resolvedKept_) {
        Resolve(msaaFbo_, resolvedFbo_, damage, !resolvedKept_);
        resolvedKept_ = msaaFbo_ != 0;
    }
    if (resolvedKept_) Resolve(resolvedFbo_, 0, damage, !backKnown);
}

// Copies the damaged part of the game area from one buffer of the drawable's size to another,
// or the whole drawable.
void GlRenderer::Resolve(GLuint from, GLuint to, const FrameDamage::Rect& damage, bool whole) {
    if (!from) return;
    gl_.Disable(GL_SCISSOR_TEST);  // it would cut the copy
    if (!msaaChecked_) {
        while (gl_.GetError() != GL_NO_ERROR) {
        }
    }
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    int x0 = 0, y0 = 0, x1 = drawableWidth_, y1 = drawableHeight_;
    if (!whole) {
        x0 = area_.x + damage.x0;
        y0 = area_.y + damage.y0;
        x1 = area_.x + damage.x1;
        y1 = area_.y + damage.y1;
    }
    gl_.BlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (msaaChecked_) return;
    // The first resolve says whether this GL can resolve into the screen at all; if not, the
    // frames are drawn without samples from the next one on.
    msaaChecked_ = true;
    if (gl_.GetError() != GL_NO_ERROR) {
        Log("render: the multisampled frame does not resolve to the screen, edges not smoothed");
        FreeMsaa();
        msaaFailed_ = true;
        damage_.Forget();
    }
}

void GlRenderer::FreeMsaa() {
    if (msaaFbo_) gl_.DeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) gl_.DeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) gl_.DeleteRenderbuffers(1, &msaaDepth_);
    if (resolvedFbo_) gl_.DeleteFramebuffers(1, &resolvedFbo_);
    if (resolvedColor_) gl_.DeleteRenderbuffers(1, &resolvedColor_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = resolvedFbo_ = resolvedColor_ = 0;
    resolvedKept_ = false;
    msaaWidth_ = msaaHeight_ = msaaSamples_ = 0;
    msaaKept_ = msaaChecked_ = false;
}

// ---- GPU objects ----------------------------------------------------------------------------

GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    const Mesh* key = mesh.get();
    auto it = meshes_.find(key);
    if (it != meshes_.end()) {
        GpuMesh& g = it->second;
        // A live mesh at this address is the one uploaded; a freed one means a new mesh here.
        if (!g.source.expired() && g.vertexCount == mesh->positions.size() &&
            g.indexCount == static_cast<GLsizei>(mesh->indices.size()) &&
            g.colorCount == mesh->colors.size())
            return &g;
    } else {
        it = meshes_.emplace(key, GpuMesh{}).first;
    }
    GpuMesh& g = it->second;
    const size_t n = mesh->positions.size();
    if (mesh->normals.size() != n) {
        Log("render: mesh " + mesh->name + " has " + std::to_string(mesh->normals.size()) +
            " normals for " + std::to_string(n) + " positions");
        meshes_.erase(it);
        return nullptr;
    }
    const bool colored = mesh->colors.size() == n;
    if (!colored && !mesh->colors.empty())
        Log("render: mesh " + mesh->name + " has " + std::to_string(mesh->colors.size()) +
            " colours for " + std::to_string(n) + " positions, drawing it white");
    // A vertex: position, normal, and the colour as four bytes in the slot of a seventh float.
    constexpr size_t kStride = 7;
    meshScratch_.resize(n * kStride);
    for (size_t i = 0; i < n; ++i) {
        float* v = &meshScratch_[i * kStride];
        std::copy(glm::value_ptr(mesh->positions[i]), glm::value_ptr(mesh->positions[i]) + 3, v);
        std::copy(glm::value_ptr(mesh->normals[i]), glm::value_ptr(mesh->normals[i]) + 3, v + 3);
        uint8_t rgba[4] = {255, 255, 255, 255};
        if (colored) QuadBatch::Pack(mesh->colors[i], rgba);
        std::memcpy(v + 6, rgba, sizeof rgba);
    }
    if (!g.vao) {
        gl_.GenVertexArrays(1, &g.vao);
        gl_.GenBuffers(1, &g.vbo);
        gl_.GenBuffers(1, &g.ibo);
    }
    gl_.BindVertexArray(g.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshScratch_.size() * sizeof(float)),
                   meshScratch_.data(), GL_STATIC_DRAW);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kStride * sizeof(float);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(3 * sizeof(float)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(6 * sizeof(float)));
    gl_.BindVertexArray(0);
    g.source = mesh;
    g.vertexCount = n;
    g.colorCount = mesh->colors.size();
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    return &g;
}

GLuint GlRenderer::PictureFor(PictureId id) {
    const auto i = static_cast<size_t>(id);
    if (id == PictureId::None || id == PictureId::Round || i >= std::size(pictures_)) return 0;
    GLuint& texture = pictures_[i];
    if (texture) return texture;
    if (Pictures::Make(id, pictureScratch_)) {
        Upload(texture, pictureScratch_.width, pictureScratch_.height, pictureScratch_.rgba.data());
    } else {
        Log(std::string("render: no picture for '") + Pictures::Name(id) +
            "', drawing a plain quad");
        texture = white_;
    }
    return texture == white_ ? 0 : texture;
}

GLuint GlRenderer::TextureFor(const std::shared_ptr<Texture>& t) {
    GpuTexture& g = textures_[t.get()];
    const bool sameSource = !g.source.expired();
    if (!sameSource || g.version != t->version || g.width != t->width || g.height != t->height) {
        g.source = t;
        g.version = t->version;
        g.width = t->width;
        g.height = t->height;
        const size_t need = static_cast<size_t>(std::max(0, t->width)) * std::max(0, t->height) * 4;
        if (need == 0 || t->rgba.size() < need) {
            if (g.texture) gl_.DeleteTextures(1, &g.texture);
            g.texture = 0;
        } else {
            if (!sameSource && g.texture) {
                gl_.DeleteTextures(1, &g.texture);
                g.texture = 0;
            }
            Upload(g.texture, t->width, t->height, t->rgba.data());
        }
    }
    return g.texture;
}

void GlRenderer::Upload(GLuint& texture, int width, int height, const uint8_t* rgba) {
    if (!texture) {
        gl_.GenTextures(1, &texture);
        gl_.BindTexture(GL_TEXTURE_2D, texture);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        gl_.BindTexture(GL_TEXTURE_2D, texture);
    }
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Frees what only dead meshes, textures and unseen strings still hold.
void GlRenderer::Purge() {
    text_.Evict(frame_);
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            gl_.DeleteVertexArrays(1, &it->second.vao);
            gl_.DeleteBuffers(1, &it->second.vbo);
            gl_.DeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.texture) gl_.DeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- capture --------------------------------------------------------------------------------

bool GlRenderer::ReadScreen(Texture& out) {
    return ReadPixels(area_.x, area_.y, area_.width, area_.height, out);
}

bool GlRenderer::ReadPixels(int x, int y, int width, int height, Texture& out) {
    if (!ready_ || width <= 0 || height <= 0) return false;
    if (!drawn_ && Engine::HasCurrent()) {
        builder_.Build(Engine::Current(), glm::vec2(area_.width, area_.height), list_);
        Draw(list_);
    }
    while (gl_.GetError() != GL_NO_ERROR) {
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL's rows run bottom-up, as a texture's do.
    gl_.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    ++out.version;
    return gl_.GetError() == GL_NO_ERROR;
}

}  // namespace vx
