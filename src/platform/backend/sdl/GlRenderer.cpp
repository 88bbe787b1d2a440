#include "sdl/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/Camera.h"
#include "render/Light.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "sdl/GlProgram.h"
#include "sdl/Pictures.h"
#include "sys/Log.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx {

namespace {

// Faces are flat, so the light is worked out once per vertex and not interpolated: the
// fragment stage only writes a colour, which is what llvmpipe's fill rate can afford.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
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
    vColor = vec4(uColor.rgb * shade, uColor.a);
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

// Radius of a "round" image whose own radius is 0, in canvas units.
constexpr float kRoundRadius = 24;

Color Clamped(const Color& c) {
    return glm::clamp(c, Color(0), Color(1));
}

float ViewDepth(const glm::mat4& model, const glm::vec3& eye, const glm::vec3& forward) {
    return glm::dot(glm::vec3(model[3]) - eye, forward);
}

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
    opaque_.reserve(256);
    blended_.reserve(256);
    canvases_.reserve(8);
    pictures_.reserve(16);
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
    for (NamedPicture& p : pictures_)
        if (p.texture != white_) gl_.DeleteTextures(1, &p.texture);
    pictures_.clear();
    if (white_) gl_.DeleteTextures(1, &white_);
    if (litProgram_) gl_.DeleteProgram(litProgram_);
    white_ = litProgram_ = 0;
    ready_ = false;
}

void GlRenderer::SetTarget(int drawableWidth, int drawableHeight, const GameArea& area) {
    drawableWidth_ = drawableWidth;
    drawableHeight_ = drawableHeight;
    area_ = area;
    Context().SetScreenSize(area.width, area.height);
    drawn_ = false;
}

// ---- the frame ------------------------------------------------------------------------------

void GlRenderer::Render() {
    if (!ready_ || !Engine::HasCurrent() || area_.width <= 0 || area_.height <= 0) return;
    Engine& engine = Engine::Current();
    ++frame_;
    stats_ = Stats{};
    batch_.ResetStats();

    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_CULL_FACE);
    if (area_.width != drawableWidth_ || area_.height != drawableHeight_) {
        gl_.Viewport(0, 0, drawableWidth_, drawableHeight_);
        gl_.ClearColor(0, 0, 0, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
    }
    gl_.Viewport(area_.x, area_.y, area_.width, area_.height);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(area_.x, area_.y, area_.width, area_.height);

    Camera* camera = Camera::main();
    if (camera && !camera->isActiveAndEnabled()) camera = nullptr;
    const Color bg = camera ? Clamped(camera->backgroundColor) : Color(0, 0, 0, 1);
    gl_.ClearColor(bg.r, bg.g, bg.b, 1);
    gl_.ClearDepthf(1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) DrawScene(engine, *camera);
    DrawUi(engine);

    gl_.Disable(GL_SCISSOR_TEST);
    stats_.drawCalls += batch_.drawCalls();
    stats_.textTextures = text_.size();
    stats_.textRenders = text_.renders();
    drawn_ = true;
    if (frame_ % 30 == 0) Purge();
}

void GlRenderer::DrawScene(Engine& engine, Camera& camera) {
    const float aspect = static_cast<float>(area_.width) / static_cast<float>(area_.height);
    const glm::mat4 viewProj = camera.projection(aspect) * camera.view();
    const Transform& ct = camera.transform();
    const glm::vec3 eye = ct.position(), forward = ct.forward();
    const glm::vec3 right = ct.right(), up = ct.up();

    opaque_.clear();
    blended_.clear();
    const Light* light = nullptr;
    uint32_t index = 0;
    for (const SceneObject* o : engine.objects()) {
        if (!o->activeInHierarchy() || o->isDestroyPending()) continue;
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            const Component* comp = c.get();
            if (const auto* mr = dynamic_cast<const MeshRenderer*>(comp)) {
                const Material* m = mr->drawMaterial();
                if (!m || !mr->mesh || mr->mesh->indices.empty()) continue;
                const glm::mat4 model = o->transform().localToWorld();
                if (m->blended())
                    blended_.push_back({DrawItem::kMesh, m->renderQueue, 0,
                                        ViewDepth(model, eye, forward), index++, comp, model});
                else
                    opaque_.push_back(
                        {DrawItem::kMesh, m->renderQueue, 0, 0, index++, comp, model});
            } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(comp)) {
                const glm::mat4 model = o->transform().localToWorld();
                blended_.push_back({DrawItem::kSprite, kQueueTransparent, sr->sortingOrder,
                                    ViewDepth(model, eye, forward), index++, comp, model});
            } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(comp)) {
                if (ps->particleCount() == 0) continue;
                const glm::mat4 model = o->transform().localToWorld();
                blended_.push_back({DrawItem::kParticles, kQueueTransparent, 0,
                                    ViewDepth(model, eye, forward), index++, comp, model});
            } else if (!light) {
                light = dynamic_cast<const Light*>(comp);
            }
        }
    }

    // std::sort with a full order: stable results without stable_sort's scratch buffer.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.index < b.index;
    });
    std::sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.index < b.index;
    });

    gl_.UseProgram(litProgram_);
    if (light) {
        const glm::vec3 toLight = -glm::normalize(light->transform().forward());
        const glm::vec3 shine = glm::vec3(Clamped(light->color)) * std::max(0.0f, light->intensity);
        gl_.Uniform3fv(uToLight_, 1, glm::value_ptr(toLight));
        gl_.Uniform3fv(uLight_, 1, glm::value_ptr(shine));
        gl_.Uniform1f(uAmbient_, std::clamp(light->ambient, 0.0f, 1.0f));
    } else {
        const glm::vec3 zero(0), up(0, 1, 0);
        gl_.Uniform3fv(uToLight_, 1, glm::value_ptr(up));
        gl_.Uniform3fv(uLight_, 1, glm::value_ptr(zero));
        gl_.Uniform1f(uAmbient_, 1);  // unlit: the material colour as it is
    }

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    for (const DrawItem& item : opaque_) DrawMesh(item, viewProj);

    gl_.Enable(GL_BLEND);
    // The frame keeps an alpha of 1 where it was opaque, so a capture reads solid pixels.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.DepthMask(GL_FALSE);
    batch_.Begin(viewProj);
    for (const DrawItem& item : blended_) {
        switch (item.kind) {
            case DrawItem::kMesh:
                batch_.Flush();
                DrawMesh(item, viewProj);
                break;
            case DrawItem::kSprite:
                DrawSprite(item);
                break;
            case DrawItem::kParticles:
                DrawParticles(item, right, up);
                break;
        }
    }
    batch_.Flush();
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_DEPTH_TEST);
}

void GlRenderer::DrawMesh(const DrawItem& item, const glm::mat4& viewProj) {
    const auto& mr = static_cast<const MeshRenderer&>(*item.component);
    GpuMesh* gpu = MeshFor(mr.mesh);
    if (!gpu) return;
    const glm::mat4 mvp = viewProj * item.model;
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
    const Color color = Clamped(mr.drawMaterial()->color);
    gl_.UseProgram(litProgram_);
    gl_.UniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    gl_.UniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(normal));
    gl_.Uniform4fv(uColor_, 1, glm::value_ptr(color));
    gl_.BindVertexArray(gpu->vao);
    gl_.DrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    gl_.BindVertexArray(0);
    ++stats_.drawCalls;
    ++stats_.meshes;
}

void GlRenderer::DrawSprite(const DrawItem& item) {
    const auto& sr = static_cast<const SpriteRenderer&>(*item.component);
    const Color color = Clamped(sr.color);
    if (color.a <= 0) return;
    batch_.SetTexture(PictureFor(sr.sprite));
    const glm::vec2 h = sr.size * 0.5f;
    const glm::vec3 o = sr.offset;
    const bool flat = sr.horizontal;
    const glm::vec2 corner[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QuadVertex v[4];
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 local =
            flat ? glm::vec3(corner[i].x, 0, corner[i].y) : glm::vec3(corner[i].x, corner[i].y, 0);
        v[i].position = glm::vec3(item.model * glm::vec4(local + o, 1));
        v[i].uv = uv[i];
        QuadBatch::Pack(color, v[i].color);
        v[i].local = glm::vec2(0);
        v[i].shape = glm::vec3(0);
    }
    batch_.Add(v);
    ++stats_.quads;
}

void GlRenderer::DrawParticles(const DrawItem& item, const glm::vec3& right, const glm::vec3& up) {
    const auto& ps = static_cast<const ParticleSystem&>(*item.component);
    batch_.SetTexture(white_);
    const glm::vec3 s = ps.transform().lossyScale();
    const float scale = (std::abs(s.x) + std::abs(s.y) + std::abs(s.z)) / 3.0f;
    QuadVertex v[4];
    for (const ParticleSystem::Particle& p : ps.particles()) {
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
        batch_.Add(v);
        ++stats_.quads;
    }
}

// ---- UI -------------------------------------------------------------------------------------

void GlRenderer::DrawUi(Engine& engine) {
    canvases_.clear();
    uint32_t index = 0;
    for (const SceneObject* o : engine.objects()) {
        if (!o->activeInHierarchy() || o->isDestroyPending()) continue;
        const Canvas* canvas = o->GetComponent<Canvas>();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        bool nested = false;
        for (const SceneObject* p = o->parent(); p && !nested; p = p->parent())
            nested = p->GetComponent<Canvas>() != nullptr;
        if (!nested) canvases_.push_back({canvas->sortingOrder, index++, o, canvas});
    }
    if (canvases_.empty()) return;
    std::sort(canvases_.begin(), canvases_.end(), [](const CanvasItem& a, const CanvasItem& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });

    gl_.Disable(GL_DEPTH_TEST);
    gl_.DepthMask(GL_FALSE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const glm::vec2 screen(area_.width, area_.height);
    batch_.Begin(glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f));
    for (const CanvasItem& c : canvases_)
        DrawUiNode(*c.object, RectLayout::CanvasFrame(*c.canvas, screen), true);
    batch_.Flush();
    gl_.DepthMask(GL_TRUE);
}

void GlRenderer::DrawUiNode(const SceneObject& o, const RectFrame& parent, bool isCanvas) {
    if (!o.activeInHierarchy()) return;
    const RectFrame frame =
        isCanvas ? parent : RectLayout::Child(parent, o.GetComponent<RectTransform>(), o.transform());
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(c.get()))
            DrawImage(*image, frame);
        else if (const auto* raw = dynamic_cast<const RawImage*>(c.get()))
            DrawRawImage(*raw, frame);
        else if (const auto* text = dynamic_cast<const Text*>(c.get()))
            DrawText(*text, frame);
    }
    for (const Transform* child : o.transform().children())
        DrawUiNode(child->object(), frame, false);
}

void GlRenderer::AddUiQuad(const RectFrame& f, glm::vec2 min, glm::vec2 max, const Color& color,
                           glm::vec2 uvMin, glm::vec2 uvMax, float radius, bool snap) {
    const glm::vec2 local[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const glm::vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    glm::vec2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = f.ToScreen(local[i]);
    // Pixels per unit along the frame's axes, for the rounded corners' edge.
    const float sx = glm::length(glm::vec2(f.toScreen[0]));
    const float sy = glm::length(glm::vec2(f.toScreen[1]));
    const glm::vec2 halfPx = (max - min) * 0.5f * glm::vec2(sx, sy);
    if (snap) {
        // An upright quad drawn at its texture's size lands on whole pixels, so text stays sharp.
        const glm::vec2 shift = glm::round(screen[0]) - screen[0];
        for (glm::vec2& p : screen) p += shift;
    }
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
    batch_.Add(v);
    ++stats_.quads;
}

void GlRenderer::DrawImage(const Image& image, const RectFrame& f) {
    const Color color = Clamped(image.color);
    if (color.a <= 0) return;
    float radius = image.cornerRadius;
    GLuint texture = white_;
    if (image.sprite == "round") {
        if (radius <= 0) radius = kRoundRadius;
    } else if (!image.sprite.empty()) {
        texture = PictureFor(image.sprite);
    }
    batch_.SetTexture(texture);
    AddUiQuad(f, f.min, f.max, color, {0, 0}, {1, 1}, radius, false);
}

void GlRenderer::DrawRawImage(const RawImage& image, const RectFrame& f) {
    const Color color = Clamped(image.color);
    if (color.a <= 0) return;
    batch_.SetTexture(image.texture ? TextureFor(image.texture) : white_);
    AddUiQuad(f, f.min, f.max, color, {0, 0}, {1, 1}, 0, false);
}

void GlRenderer::DrawText(const Text& text, const RectFrame& f) {
    if (!textReady_ || text.text.empty()) return;
    const Color color = Clamped(text.color);
    if (color.a <= 0) return;
    const float scale = f.canvasScale;
    const int pixelSize = static_cast<int>(std::lround(text.fontSize * scale));
    const int wrap = std::max(0, static_cast<int>(std::lround(f.size().x * scale)));
    const TextCache::Entry* e =
        text_.Get(text.text, pixelSize, text.bold, wrap, text.align, frame_);
    if (!e) return;
    const glm::vec2 size = glm::vec2(e->width, e->height) / scale;
    glm::vec2 min;
    switch (text.align) {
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
    min.y = (f.min.y + f.max.y - size.y) * 0.5f;
    const glm::vec2 px0 = f.ToScreen(min), px1 = f.ToScreen(min + size);
    const bool upright =
        std::abs(px1.x - px0.x - e->width) < 0.01f && std::abs(px1.y - px0.y - e->height) < 0.01f;
    batch_.SetTexture(e->texture);
    // The text's rows run top-down.
    AddUiQuad(f, min, min + size, color, {0, 1}, {1, 0}, 0, upright);
}

// ---- GPU objects ----------------------------------------------------------------------------

GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    const Mesh* key = mesh.get();
    auto it = meshes_.find(key);
    if (it != meshes_.end()) {
        GpuMesh& g = it->second;
        // A live mesh at this address is the one uploaded; a freed one means a new mesh here.
        if (!g.source.expired() && g.vertexCount == mesh->positions.size() &&
            g.indexCount == static_cast<GLsizei>(mesh->indices.size()))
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
    meshScratch_.resize(n * 6);
    for (size_t i = 0; i < n; ++i) {
        std::copy(glm::value_ptr(mesh->positions[i]), glm::value_ptr(mesh->positions[i]) + 3,
                  &meshScratch_[i * 6]);
        std::copy(glm::value_ptr(mesh->normals[i]), glm::value_ptr(mesh->normals[i]) + 3,
                  &meshScratch_[i * 6 + 3]);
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
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                            reinterpret_cast<const void*>(3 * sizeof(float)));
    gl_.BindVertexArray(0);
    g.source = mesh;
    g.vertexCount = n;
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    return &g;
}

GLuint GlRenderer::PictureFor(std::string_view name) {
    if (name.empty()) return white_;
    for (const NamedPicture& p : pictures_)
        if (p.name == name) return p.texture;
    NamedPicture p{std::string(name), 0};
    if (Pictures::Make(name, pictureScratch_)) {
        Upload(p.texture, pictureScratch_.width, pictureScratch_.height,
               pictureScratch_.rgba.data());
    } else {
        Log("render: no picture named '" + p.name + "', drawing a plain quad");
        p.texture = white_;
    }
    pictures_.push_back(std::move(p));
    return pictures_.back().texture;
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
    return g.texture ? g.texture : white_;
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
    if (!drawn_) Render();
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
