/*
 * Draws a range of a draw list into a given framebuffer, item by item in list order, changing GL
 * state only when the kind of pass changes. Meshes are drawn at once with the lit program, while
 * sprites, particles and UI quads gather in a shared batch that must be flushed before anything is
 * drawn outside it or the state changes. Draw keeps the target's size, origin and damage in
 * members that the item methods read. Init must succeed first, and Shutdown needs the context
 * still current.
 */
#include "sdl/PassDrawer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/Mesh.h"
#include "sdl/GlProgram.h"
#include "sdl/UiShapes.h"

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

// GLSL ES gives fragment shaders no default float precision, so the precision line is required.
// `flat` has to match the vertex stage's output.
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

// Fails only when a program cannot be built. The lit program may then still exist; gl_ is already
// set, so Shutdown can delete it.
bool PassDrawer::Init(const GlApi& gl, const std::string& fontFolder, ProgramStore* programs) {
    gl_ = &gl;
    litProgram_ = BuildGlProgram(gl, kLitVertex, kLitFragment, "lit", programs);
    if (!litProgram_ || !batch_.Init(gl, programs)) {
        batch_.Shutdown();
        return false;
    }
    // Locations are fixed once a program is linked, so they are looked up once here.
    uMvp_ = gl_->GetUniformLocation(litProgram_, "uMvp");
    uNormal_ = gl_->GetUniformLocation(litProgram_, "uNormal");
    uColor_ = gl_->GetUniformLocation(litProgram_, "uColor");
    uToLight_ = gl_->GetUniformLocation(litProgram_, "uToLight");
    uLight_ = gl_->GetUniformLocation(litProgram_, "uLight");
    uAmbient_ = gl_->GetUniformLocation(litProgram_, "uAmbient");
    cache_.Init(gl);
    // Missing fonts do not fail Init: PlaceText checks this flag and turns every string down.
    textReady_ = text_.Init(gl, fontFolder);
    return true;
}

void PassDrawer::Shutdown() {
    if (!gl_) return;
    text_.Shutdown();
    textReady_ = false;
    batch_.Shutdown();
    cache_.Shutdown();
    if (litProgram_) gl_->DeleteProgram(litProgram_);
    litProgram_ = 0;
}

// ---- the frame ------------------------------------------------------------------------------

size_t PassDrawer::FlatUiFrom(const DrawList& list) {
    // Walks back from the end over quads, images and text. For Mesh, UiQuad, UiMesh, Text,
    // RawImage it returns 3: the UI mesh needs a depth buffer and ends the run. Without such a
    // tail it returns the item count, an empty range.
    const std::vector<DrawItem>& items = list.items();
    size_t from = items.size();
    while (from > 0) {
        const DrawKind kind = items[from - 1].kind;
        if (kind != DrawKind::UiQuad && kind != DrawKind::RawImage && kind != DrawKind::Text) break;
        --from;
    }
    return from;
}

// Draws items [from, to). The part that starts at 0 opens the frame by clearing it and resetting
// the stats; a later part draws over what is there and adds to the counts.
void PassDrawer::Draw(const DrawList& list, const PassTarget& target, size_t from, size_t to) {
    const std::vector<DrawItem>& items = list.items();
    to = std::min(to, items.size());
    if (from == 0) stats_ = Stats{};
    // Reset for every part, because the batch's draw calls are added to stats_ at the end of each.
    batch_.ResetStats();
    width_ = target.width;
    height_ = target.height;
    const FrameDamage::Rect& damage = target.damage;
    damage_ = damage;
    originX_ = target.x;
    originY_ = target.y;
    gl_->BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // Clears obey the colour and depth masks, so both are opened first; a depth mask left off
    // would keep the old depths.
    gl_->ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_->DepthMask(GL_TRUE);
    gl_->Disable(GL_CULL_FACE);
    gl_->Viewport(target.x, target.y, target.width, target.height);
    gl_->Enable(GL_SCISSOR_TEST);
    // Damage is counted from the game area's corner and the scissor from the framebuffer's. With
    // target.x 100 and damage from 20 to 50, the scissor starts at 120 and is 30 wide. It confines
    // the clear as well as the drawing.
    gl_->Scissor(target.x + damage.x0, target.y + damage.y0, damage.x1 - damage.x0,
                 damage.y1 - damage.y0);

    if (from == 0) {
        const Color bg = list.view.background;
        gl_->ClearColor(bg.r, bg.g, bg.b, 1);
        gl_->ClearDepthf(1);
        gl_->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    gl_->UseProgram(litProgram_);
    if (list.sun.present) {
        gl_->Uniform3fv(uToLight_, 1, glm::value_ptr(list.sun.toLight));
        gl_->Uniform3fv(uLight_, 1, glm::value_ptr(list.sun.light));
        gl_->Uniform1f(uAmbient_, list.sun.ambient);
    } else {
        // At ambient 1 the shader's light term is multiplied by 0, so these two only give the
        // uniforms defined values.
        const glm::vec3 zero(0), up(0, 1, 0);
        gl_->Uniform3fv(uToLight_, 1, glm::value_ptr(up));
        gl_->Uniform3fv(uLight_, 1, glm::value_ptr(zero));
        gl_->Uniform1f(uAmbient_, 1);  // unlit: the material colour as it is
    }
    viewProj_ = list.view.viewProj;
    const glm::vec2 screen(width_, height_);
    // Maps game-area pixels to clip space: in a target 800 wide, x 200 becomes 200 * 2 / 800 - 1 =
    // -0.5. Depths from -kUiDepth to kUiDepth become -1 to 1, larger z lying farther away.
    uiProj_ = glm::mat4(1);
    uiProj_[0][0] = 2 / screen.x;
    uiProj_[1][1] = 2 / screen.y;
    uiProj_[2][2] = 1 / kUiDepth;
    uiProj_[3] = glm::vec4(-1, -1, 0, 1);

    // Makes the first item set its state in full, whatever was left set before.
    state_ = State::None;
    // The band goes in at the first item past the opaque meshes, which only the first part
    // can be missing: a later one starts past them.
    bool horizonDrawn = from > 0;
    for (size_t i = from; i < to; ++i) {
        const DrawItem& item = items[i];
        // Comes before the damage test, so the band is drawn even when the item that triggers it
        // is left out.
        if (!horizonDrawn && !(item.kind == DrawKind::Mesh && item.pass == DrawPass::Opaque)) {
            DrawHorizon(list);
            horizonDrawn = true;
        }
        // `i` is the index in the whole list, not in this part. Without target.items nothing is
        // left out.
        if (target.items && !target.items->MayTouch(i, damage)) {
            ++stats_.leftOut;
            continue;
        }
        switch (item.kind) {
            case DrawKind::Mesh:
                if (item.pass == DrawPass::Opaque) {
                    Enter(State::Opaque, list);
                } else {
                    Enter(State::Transparent, list);
                    // Enter flushes only on a change of state. Quads already waiting in this state
                    // must be drawn before the mesh to blend in list order.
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
                DrawUiMesh(item, list);
                break;
        }
    }
    // Reached when the list is empty or holds opaque meshes only.
    if (!horizonDrawn) DrawHorizon(list);
    // The last quads need the state of their own pass, so they are drawn before it is undone.
    batch_.Flush();
    gl_->DepthMask(GL_TRUE);
    gl_->Disable(GL_DEPTH_TEST);
    gl_->Disable(GL_SCISSOR_TEST);
    stats_.drawCalls += batch_.drawCalls();
    // Only the part that reaches the end of the list purges, when frame_ is a multiple of 30.
    if (to == items.size() && frame_ % 30 == 0) Purge();
}

// Frees what only dead meshes, textures and unseen strings still hold.
void PassDrawer::Purge() {
    text_.Evict(frame_);
    cache_.Purge();
}

// The GL state of each pass, set when the list moves on to it.
void PassDrawer::Enter(State state, const DrawList& list) {
    // Staying in the same state lets the batch go on collecting across items.
    if (state == state_) return;
    // Waiting quads belong to the old state and must be drawn before any of it changes.
    batch_.Flush();
    state_ = state;
    switch (state) {
        case State::Opaque:
            gl_->Enable(GL_DEPTH_TEST);
            gl_->DepthFunc(GL_LEQUAL);
            gl_->DepthMask(GL_TRUE);
            gl_->Disable(GL_BLEND);
            break;
        case State::Transparent:
            gl_->Enable(GL_DEPTH_TEST);
            gl_->DepthFunc(GL_LEQUAL);
            gl_->Enable(GL_BLEND);
            // The frame keeps an alpha of 1 where it was opaque, so a capture reads solid pixels.
            gl_->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                   GL_ONE_MINUS_SRC_ALPHA);
            // Transparent items are hidden by opaque ones in front of them but write no depth, so
            // they cannot cut out one another.
            gl_->DepthMask(GL_FALSE);
            batch_.Begin(viewProj_);
            break;
        case State::Ui:
            // In the UI the list order alone decides what covers what.
            gl_->Disable(GL_DEPTH_TEST);
            gl_->DepthMask(GL_FALSE);
            gl_->Enable(GL_BLEND);
            gl_->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                   GL_ONE_MINUS_SRC_ALPHA);
            batch_.Begin(glm::ortho(0.0f, static_cast<float>(width_), 0.0f,
                                    static_cast<float>(height_), -1.0f, 1.0f));
            break;
        case State::None:
            break;
    }
}

// The band runs from the background at its foot to the horizon colour at the top edge, in clip
// space at the far plane: the depth test keeps it behind every opaque mesh already drawn.
void PassDrawer::DrawHorizon(const DrawList& list) {
    // Leaves state_ at None because it sets depth, blending and the batch's matrix for itself.
    const DrawList::View& view = list.view;
    if (!view.present || view.horizonHeight <= 0) return;
    batch_.Flush();
    gl_->Enable(GL_DEPTH_TEST);
    // The band lies at depth 1, the value the buffer was cleared to, so the test must accept equal
    // depths for it to show where nothing was drawn.
    gl_->DepthFunc(GL_LEQUAL);
    gl_->DepthMask(GL_FALSE);
    gl_->Disable(GL_BLEND);
    batch_.Begin(glm::mat4(1));
    batch_.SetTexture(0);
    // Clip space is 2 high: a height of 0.25 puts the foot at 0.5, and the band fills the top
    // quarter.
    const float foot = 1 - 2 * view.horizonHeight;
    const glm::vec3 corner[4] = {{-1, foot, 1}, {1, foot, 1}, {1, 1, 1}, {-1, 1, 1}};
    uint8_t low[4], high[4];
    QuadBatch::Pack(view.background, low);
    QuadBatch::Pack(view.horizon, high);
    QuadVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = corner[i];
        v[i].uv = glm::vec2(0);
        // Corners 0 and 1 are the foot and corners 2 and 3 the top edge.
        std::copy(i < 2 ? low : high, (i < 2 ? low : high) + 4, v[i].color);
        v[i].local = glm::vec2(0);
        v[i].shape = glm::vec3(0);
    }
    batch_.Add(v, QuadShape::Flat);
    batch_.Flush();
    ++stats_.quads;
    state_ = State::None;  // the next item sets its own pass up
}

// Draws nothing for an item without a mesh or one the cache turns down. Depth and blending are the
// caller's to set, which lets world and UI meshes share this method.
void PassDrawer::DrawMesh(const DrawItem& item, const glm::mat4& viewProj) {
    GpuCache::GpuMesh* gpu = item.mesh ? cache_.MeshFor(*item.mesh) : nullptr;
    if (!gpu) return;
    const glm::mat4 mvp = viewProj * item.model;
    // The inverse transpose keeps normals square to their faces under uneven scaling: with x
    // scaled by 2, (1, 1, 0) becomes (0.5, 1, 0). The shader restores the length.
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item.model));
    // Selected for each mesh, since a batch flush in between may have put another program in use.
    gl_->UseProgram(litProgram_);
    gl_->UniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    gl_->UniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(normal));
    gl_->Uniform4fv(uColor_, 1, glm::value_ptr(item.color));
    gl_->BindVertexArray(gpu->vao);
    gl_->DrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    gl_->BindVertexArray(0);
    ++stats_.drawCalls;
    ++stats_.meshes;
}

// A mesh in the canvas's space: it hides its own far faces, but only itself, and whatever the
// canvas draws after it in hierarchy order lies over it.
// A UI mesh is drawn over a depth buffer of its own, cleared where the mesh can reach alone:
// with samples, a clear of the whole damaged area for every mesh would cost a full
// multisampled depth clear each.
void PassDrawer::DrawUiMesh(const DrawItem& item, const DrawList& list) {
    // The quads listed before the mesh must lie under it.
    batch_.Flush();
    gl_->Enable(GL_DEPTH_TEST);
    gl_->DepthFunc(GL_LEQUAL);
    gl_->DepthMask(GL_TRUE);
    // Cut to the damage: a reach from 100 to 300 and damage from 200 to 400 leave 200 to 300. With
    // no overlap, neither the clear nor the mesh is needed.
    FrameDamage::Rect reach = meshBounds_.Bounds(item, list);
    reach.x0 = std::max(reach.x0, damage_.x0);
    reach.y0 = std::max(reach.y0, damage_.y0);
    reach.x1 = std::min(reach.x1, damage_.x1);
    reach.y1 = std::min(reach.y1, damage_.y1);
    if (!reach.empty()) {
        // The clear obeys the scissor, which is narrowed for it and then set back to the whole
        // damage for the mesh and the items after it. Depth writes must already be on for the
        // clear to work.
        gl_->Scissor(originX_ + reach.x0, originY_ + reach.y0, reach.x1 - reach.x0,
                     reach.y1 - reach.y0);
        gl_->Clear(GL_DEPTH_BUFFER_BIT);
        gl_->Scissor(originX_ + damage_.x0, originY_ + damage_.y0, damage_.x1 - damage_.x0,
                     damage_.y1 - damage_.y0);
        if (!item.blended) gl_->Disable(GL_BLEND);
        DrawMesh(item, uiProj_);
    }
    // Puts the UI state back by hand: state_ still says Ui, so Enter would return early for the
    // next UI item.
    gl_->Enable(GL_BLEND);
    gl_->DepthMask(GL_FALSE);
    gl_->Disable(GL_DEPTH_TEST);
}

// Moves the corners to world space here, so sprites with different model matrices can share one
// batch.
void PassDrawer::DrawSprite(const DrawItem& item) {
    const GLuint texture = cache_.PictureFor(item.picture);
    batch_.SetTexture(texture);
    const glm::vec2 h = item.size * 0.5f;
    const glm::vec3 o = item.offset;
    const bool flat = item.horizontal;
    const glm::vec2 corner[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QuadVertex v[4];
    for (int i = 0; i < 4; ++i) {
        // A horizontal sprite lies in its local xz plane, an upright one in xy. The offset is
        // added before the model matrix and so turns and scales with it.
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

// Each particle is a square built on the view's right and up vectors, so it faces the camera.
void PassDrawer::DrawParticles(const DrawItem& item, const DrawList& list) {
    if (!item.particles) return;
    const float scale = item.particleScale;
    const glm::vec3 right = list.view.right, up = list.view.up;
    QuadVertex v[4];
    for (const ParticleSystem::Particle& p : *item.particles) {
        // The model matrix moves only the centre. The size comes from the particle and
        // particleScale: size 2 at scale 0.5 gives a half side of 0.5.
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

void PassDrawer::DrawImage(const DrawItem& item) {
    // Takes one of three ways: a disc for a textured circle without a radius, a rounded box when
    // there is a radius but no texture, and otherwise a single quad.
    const RectFrame& f = item.frame;
    const GLuint texture = cache_.PictureFor(item.picture);
    if (item.picture == PictureId::Circle && item.radius <= 0 && texture) {
        AddDisc(batch_, f, texture, item.color);
        ++stats_.quads;
        return;
    }
    if (!texture && item.radius > 0) {
        // The lengths of the frame's axes on screen are its pixels per unit, whatever its
        // rotation.
        const float sx = glm::length(glm::vec2(f.toScreen[0]));
        const float sy = glm::length(glm::vec2(f.toScreen[1]));
        const glm::vec2 half = glm::abs(f.size()) * 0.5f * glm::vec2(sx, sy);
        // The radius is scaled by the mean of both axes and held to half the shorter side. A 200
        // by 40 box at scale 2 has halves 200 and 40, so a radius of 30 becomes 60 and is cut to
        // 40.
        const float r = std::min(item.radius * 0.5f * (sx + sy), std::min(half.x, half.y));
        if (AddRoundedBox(batch_, f, half, r, 1, item.color)) ++stats_.quads;
        return;
    }
    batch_.SetTexture(texture);
    const QuadShape shape = !texture          ? QuadShape::Flat
                            : item.radius > 0 ? QuadShape::Rounded
                                              : QuadShape::Textured;
    AddUiQuad(batch_, f, f.min, f.max, item.color, {0, 0}, {1, 1}, item.radius, {0, 0}, shape);
    ++stats_.quads;
}

void PassDrawer::DrawRawImage(const DrawItem& item) {
    // Both the outer pointer and the shared pointer inside it can be empty. Without a texture the
    // quad is filled with the item's colour.
    const GLuint texture = item.texture && *item.texture ? cache_.TextureFor(*item.texture) : 0;
    batch_.SetTexture(texture);
    AddUiQuad(batch_, item.frame, item.frame.min, item.frame.max, item.color, {0, 0}, {1, 1}, 0,
              {0, 0}, texture ? QuadShape::Textured : QuadShape::Flat);
    ++stats_.quads;
}

void PassDrawer::DrawText(const DrawItem& item) {
    TextQuad q;
    if (!PlaceText(item, q)) return;
    batch_.SetTexture(q.entry->texture);
    AddUiQuad(batch_, item.frame, q.inkMin, q.inkMax, item.color, q.uv0, q.uv1, 0, q.shift,
              QuadShape::Textured);
    ++stats_.quads;
}

// Finds the texture of a string and where its ink goes. DrawText and MeasureText both rely on it,
// so a measured text matches the drawn one. On false, `out` is left as it was.
bool PassDrawer::PlaceText(const DrawItem& item, TextQuad& out) {
    if (!textReady_) return false;
    const RectFrame& f = item.frame;
    const float scale = f.canvasScale;
    // Text is rendered at its size in pixels: font size 16 at canvas scale 1.5 asks for 24.
    const int pixelSize = static_cast<int>(std::lround(item.fontSize * scale));
    const int wrap = std::max(0, static_cast<int>(std::lround(f.size().x * scale)));
    const TextCache::Entry* e =
        text_.Get(item.text, pixelSize, item.bold, item.face, wrap, item.align, frame_);
    if (!e) return false;
    // Back from pixels to the frame's units, in which the alignment below is worked out: 120
    // pixels at scale 1.5 are 80.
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
    // True when the quad's diagonal on screen equals the texture's size to within 0.01 pixel;
    // turned or otherwise scaled text fails this and is not shifted.
    const bool upright =
        std::abs(px1.x - px0.x - e->width) < 0.01f && std::abs(px1.y - px0.y - e->height) < 0.01f;
    if (e->inkWidth <= 0) return false;
    out.entry = e;
    // An upright quad drawn at its texture's size lands on whole pixels, so text stays sharp.
    out.shift = upright ? glm::round(px0) - px0 : glm::vec2(0);
    // Only the inked part of the texture, whose rows run top-down.
    const glm::vec2 texels(e->width, e->height);
    // uv0 is the lower left of the ink, so it has the larger v. In a texture of 100 by 40 with ink
    // at (10, 5) of size 80 by 20, uv0 is (0.1, 0.625) and uv1 is (0.9, 0.125).
    out.uv0 = glm::vec2(e->inkX, e->inkY + e->inkHeight) / texels;
    out.uv1 = glm::vec2(e->inkX + e->inkWidth, e->inkY) / texels;
    // The frame's y runs up and the rows run down, hence 1 - v: in that example the ink spans
    // 0.375 to 0.875 of the height.
    out.inkMin = min + size * glm::vec2(out.uv0.x, 1 - out.uv0.y);
    out.inkMax = min + size * glm::vec2(out.uv1.x, 1 - out.uv1.y);
    return true;
}

// Gives the screen bounds of the whole layout and of the ink alone, placing the text without
// drawing it.
bool PassDrawer::MeasureText(const DrawItem& item, TextExtent& out) {
    TextQuad q;
    if (item.kind != DrawKind::Text || !PlaceText(item, q)) return false;
    const RectFrame& f = item.frame;
    const glm::vec2 size = glm::vec2(q.entry->width, q.entry->height) / f.canvasScale;
    // The whole texture: the inked part grown back by the margins around the ink.
    const glm::vec2 layoutMin = q.inkMin - size * glm::vec2(q.uv0.x, 1 - q.uv0.y);
    const glm::vec2 layoutMax = layoutMin + size;
    // All four corners are taken, since in a rotated frame any of them can be the outermost. The
    // shift is added so the bounds follow the snapped quad.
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

}  // namespace vx
