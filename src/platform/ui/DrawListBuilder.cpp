/*
 * Turns the live scene and its UI trees into one flat list of draw items, in drawing order. The 3D
 * scene comes first: the main camera fixes the view, meshes, sprites and particles go into a
 * scratch list, and small keys pointing into it are sorted. The canvases follow, walked from the
 * root down with the rectangle handed on, so a parent comes before its children. The walk notes
 * the latest opaque full-screen quad, and what lies beneath it is dropped at the end. Items hold
 * pointers into the components, so those must outlive the list's use.
 */
#include "ui/DrawListBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RawImage.h"
#include "ui/RectLayout.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx {

namespace {

// Radius of a Round image whose own radius is 0, in canvas units.
constexpr float kRoundRadius = 24;

// Whether the item is a plain opaque rectangle over the whole game area, square to it.
bool Covers(const DrawItem& it, glm::vec2 screen) {
    if (it.kind != DrawKind::UiQuad || it.picture != PictureId::None || it.radius > 0 ||
        it.color.a < 1)
        return false;
    const glm::mat3& m = it.frame.toScreen;
    // A turned or sheared frame is refused even when it would cover, because the corner test below
    // holds just for axis-aligned ones.
    if (m[0][1] != 0 || m[1][0] != 0) return false;
    const glm::vec2 a = it.frame.ToScreen(it.frame.min), b = it.frame.ToScreen(it.frame.max);
    // A mirrored frame swaps its corners, so they are ordered before comparing.
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return lo.x <= 0 && lo.y <= 0 && hi.x >= screen.x && hi.y >= screen.y;
}

Color Clamped(const Color& c) {
    return glm::clamp(c, Color(0), Color(1));
}

// A mesh whose geometry waits for its first draw is made here, the first time it is listed.
bool Drawable(const MeshRenderer& mr) {
    if (!mr.drawMaterial() || !mr.mesh) return false;
    // Must come before the index test, since a mesh not made yet could look empty.
    mr.mesh->Ready();
    return !mr.mesh->indices.empty();
}

bool UnderCanvas(const SceneObject& o) {
    // Starts at the parent: a canvas on the object itself does not count, so ListUi can use this
    // to tell root canvases from nested ones.
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

DrawItem MeshItem(const MeshRenderer& mr, DrawKind kind, DrawPass pass, const glm::mat4& model) {
    // Needs a renderer that passed Drawable, as the material is read unchecked. The place is
    // carried by the model alone; the item's frame stays at its default.
    DrawItem it;
    it.kind = kind;
    it.pass = pass;
    it.blended = mr.drawMaterial()->blended();
    it.color = Clamped(mr.drawMaterial()->color);
    it.model = model;
    it.mesh = &mr.mesh;
    it.source = &mr;
    return it;
}

// A frame's map to game-area pixels lifted to 3D, depth scaled as the canvas is.
glm::mat4 Lift(const RectFrame& f) {
    const glm::mat3& m = f.toScreen;
    // The square root of the area scale: 2 by 2 gives 2, and 2 by 0.5 gives 1. The absolute value
    // keeps a mirrored map from giving the root of a negative number.
    const float depthScale = std::sqrt(std::abs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
    glm::mat4 lift(1);
    lift[0] = glm::vec4(m[0][0], m[0][1], 0, 0);
    lift[1] = glm::vec4(m[1][0], m[1][1], 0, 0);
    lift[2] = glm::vec4(0, 0, depthScale, 0);
    lift[3] = glm::vec4(m[2][0], m[2][1], 0, 1);
    return lift;
}

glm::mat4 LocalToParent(const Transform& t) {
    return glm::scale(
        glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()),
        t.localScale());
}

// Object to game-area pixels for a mesh with a rectangle of its own: the parent's map lifted to
// 3D, then the object's place in its rectangle, its whole turn and scale.
glm::mat4 UiMeshModel(const RectFrame& parent, const RectFrame& own, const RectTransform* rect,
                      const Transform& t) {
    const glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
    // Corners (10, 20) and (110, 60) with pivot 0.5 put the mesh at (60, 40), before its local
    // position is added.
    const glm::vec2 p = own.min + (own.max - own.min) * pivot;
    const glm::vec3 at = glm::vec3(p, 0) + t.localPosition();
    return glm::scale(glm::translate(Lift(parent), at) * glm::mat4_cast(t.localRotation()),
                      t.localScale());
}

// Object to game-area pixels for a mesh without a rectangle: from the centre of the nearest
// rectangle above it, through the whole local transforms of the plain objects between (`plain`)
// and its own. Directly under a rectangle this is UiMeshModel's map.
glm::mat4 HeldMeshModel(const RectFrame& holder, const glm::mat4& plain, const Transform& t) {
    const glm::vec2 centre = (holder.min + holder.max) * 0.5f;
    // Read from the right: the mesh's own transform, the plain objects above it, the shift to the
    // rectangle's centre, then the map to pixels.
    return glm::translate(Lift(holder), glm::vec3(centre, 0)) * plain * LocalToParent(t);
}

}  // namespace

DrawListBuilder::DrawListBuilder() {
    scene_.reserve(256);
    opaque_.reserve(256);
    blended_.reserve(256);
    canvases_.reserve(8);
}

void DrawListBuilder::Build(const Engine& engine, glm::vec2 screen, DrawList& out) {
    out.Clear();
    out.screen = screen;
    // Reset per build: an index left from the last list would drop the wrong items.
    cover_ = kNoCover;
    ListScene(engine, out);
    ListUi(engine, out);
    // Nothing beneath an opaque page shows, so nothing beneath it can change the picture: a
    // still page over the home menu's endless motions stands still.
    if (cover_ != kNoCover) out.DropBeneath(cover_);
    out.Seal();
}

void DrawListBuilder::ListScene(const Engine& engine, DrawList& out) {
    scene_.clear();
    opaque_.clear();
    blended_.clear();

    Camera* camera = Camera::main();
    // Without a usable camera no scene mesh, sprite or particles are listed, but the light is
    // still looked for.
    if (camera && !camera->isActiveAndEnabled()) camera = nullptr;
    DrawList::View& view = out.view;
    if (camera && out.screen.x > 0 && out.screen.y > 0) {
        view.present = true;
        view.background = Clamped(camera->backgroundColor);
        view.background.a = 1;
        const Color haze = Clamped(camera->horizonColor);
        const float height = std::clamp(camera->horizonHeight, 0.0f, 1.0f);
        if (haze.a > 0 && height > 0) {
            // Mixes by the haze's alpha, so the stored colour can be opaque: 0.2 behind 0.6 at
            // alpha 0.5 gives 0.4.
            view.horizon = view.background + (haze - view.background) * haze.a;
            view.horizon.a = 1;
            view.horizonHeight = height;
        }
        view.viewProj =
            camera->projection(out.screen.x / out.screen.y,
                               out.screen.y > 0 ? RectLayout::SafeArea().top / out.screen.y : 0) *
            camera->view();
        const Transform& ct = camera->transform();
        view.eye = ct.position();
        view.forward = ct.forward();
        view.right = ct.right();
        view.up = ct.up();
    }

    const Light* light = nullptr;
    uint32_t index = 0;
    for (const SceneObject* o : engine.objects()) {
        if (!o->activeInHierarchy() || o->isDestroyPending() || o->isTemplate()) continue;
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            const Component* comp = c.get();
            if (const auto* mr = dynamic_cast<const MeshRenderer*>(comp)) {
                // Meshes under a canvas are left to ListUi, which places them by rectangles.
                if (!view.present || !Drawable(*mr) || UnderCanvas(*o)) continue;
                const glm::mat4 model = o->transform().localToWorld();
                // Taken before the push, so it is the index the item will get.
                const auto slot = static_cast<uint32_t>(scene_.size());
                const Material& m = *mr->drawMaterial();
                if (m.blended()) {
                    scene_.push_back(MeshItem(*mr, DrawKind::Mesh, DrawPass::Transparent, model));
                    // Distance along the view direction, not to the eye: with forward (0, 0, 1), a
                    // mesh at (3, 0, 4) from the eye has depth 4, not 5.
                    const float depth = glm::dot(glm::vec3(model[3]) - view.eye, view.forward);
                    blended_.push_back({m.renderQueue, 0, depth, index++, slot});
                } else {
                    scene_.push_back(MeshItem(*mr, DrawKind::Mesh, DrawPass::Opaque, model));
                    opaque_.push_back({m.renderQueue, 0, 0, index++, slot});
                }
            } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(comp)) {
                if (!view.present) continue;
                const Color color = Clamped(sr->color);
                if (color.a <= 0) continue;
                DrawItem it;
                it.kind = DrawKind::Sprite;
                it.pass = DrawPass::Transparent;
                it.picture = sr->sprite;
                it.horizontal = sr->horizontal;
                it.color = color;
                it.model = o->transform().localToWorld();
                it.offset = sr->offset;
                it.size = sr->size;
                it.source = sr;
                const float depth = glm::dot(glm::vec3(it.model[3]) - view.eye, view.forward);
                blended_.push_back({kQueueTransparent, sr->sortingOrder, depth, index++,
                                    static_cast<uint32_t>(scene_.size())});
                scene_.push_back(it);
            } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(comp)) {
                if (!view.present || ps->particleCount() == 0) continue;
                DrawItem it;
                it.kind = DrawKind::Particles;
                it.pass = DrawPass::Transparent;
                it.model = o->transform().localToWorld();
                const glm::vec3 s = o->transform().lossyScale();
                // One factor stands for three axes: scales 2, 2 and -5 average to 3.
                it.particleScale = (std::abs(s.x) + std::abs(s.y) + std::abs(s.z)) / 3.0f;
                it.particles = &ps->particles();
                it.source = ps;
                const float depth = glm::dot(glm::vec3(it.model[3]) - view.eye, view.forward);
                blended_.push_back(
                    {kQueueTransparent, 0, depth, index++, static_cast<uint32_t>(scene_.size())});
                scene_.push_back(it);
            } else if (!light) {
                // The first active light in object order wins; later ones are ignored.
                light = dynamic_cast<const Light*>(comp);
            }
        }
    }

    if (light) {
        out.sun.present = true;
        // The light shines along its forward axis, so the way back to it is the opposite.
        out.sun.toLight = -glm::normalize(light->transform().forward());
        out.sun.light = glm::vec3(Clamped(light->color)) * std::max(0.0f, light->intensity);
        out.sun.ambient = std::clamp(light->ambient, 0.0f, 1.0f);
    }

    // std::sort with a full order: stable results without stable_sort's scratch buffer.
    std::sort(opaque_.begin(), opaque_.end(), [](const Key& a, const Key& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.index < b.index;
    });
    std::sort(blended_.begin(), blended_.end(), [](const Key& a, const Key& b) {
        // Queue first, then sprite order, then farther before nearer so that near things blend
        // over far ones: depth 9 is drawn before depth 5. The listing index settles ties.
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.index < b.index;
    });
    // Opaque items go first, whatever their queue numbers, so blended ones mix with what is
    // already drawn.
    for (const Key& k : opaque_) out.Add(scene_[k.slot]);
    for (const Key& k : blended_) out.Add(scene_[k.slot]);
}

void DrawListBuilder::ListUi(const Engine& engine, DrawList& out) {
    canvases_.clear();
    uint32_t index = 0;
    for (const SceneObject* o : engine.objects()) {
        if (!o->activeInHierarchy() || o->isDestroyPending() || o->isTemplate()) continue;
        const Canvas* canvas = o->GetComponent<Canvas>();
        // A canvas under another is no root: it is reached as an ordinary node of the outer tree,
        // and listing it here would draw it twice.
        if (!canvas || !canvas->isActiveAndEnabled() || UnderCanvas(*o)) continue;
        canvases_.push_back({canvas->sortingOrder, index++, o, canvas});
    }
    std::sort(canvases_.begin(), canvases_.end(), [](const Root& a, const Root& b) {
        // Lower orders first, so higher ones are drawn on top; equal ones keep object order.
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    const Insets safeArea = RectLayout::SafeArea();
    for (const Root& r : canvases_) {
        const RectFrame frame = RectLayout::CanvasFrame(*r.canvas, out.screen, safeArea);
        ListUiNode(*r.object, frame, true, {frame, glm::mat4(1)}, out);
    }
}

void DrawListBuilder::ListUiNode(const SceneObject& o, const RectFrame& parent, bool isCanvas,
                                 const Holder& holder, DrawList& out) {
    if (!o.activeInHierarchy()) return;
    // A canvas comes with its frame worked out, so no rectangle of its own is looked up.
    const RectTransform* rect = isCanvas ? nullptr : o.GetComponent<RectTransform>();
    const RectFrame frame = isCanvas ? parent : RectLayout::Child(parent, rect, o.transform());
    for (const auto& c : o.components()) {
        // A disabled component is skipped, yet the object's children are still walked below.
        if (!c->isActiveAndEnabled()) continue;
        const Component* comp = c.get();
        DrawItem it;
        it.pass = DrawPass::Ui;
        it.frame = frame;
        it.source = comp;
        if (const auto* image = dynamic_cast<const Image*>(comp)) {
            it.kind = DrawKind::UiQuad;
            it.color = Clamped(image->color);
            it.radius = image->cornerRadius;
            // Round is drawn by radius: the item's picture is left unset, and 24 stands in when
            // the image sets no radius.
            if (image->sprite == PictureId::Round) {
                if (it.radius <= 0) it.radius = kRoundRadius;
            } else {
                it.picture = image->sprite;
            }
        } else if (const auto* raw = dynamic_cast<const RawImage*>(comp)) {
            it.kind = DrawKind::RawImage;
            it.color = Clamped(raw->color);
            it.texture = raw->texture ? &raw->texture : nullptr;
        } else if (const auto* text = dynamic_cast<const Text*>(comp)) {
            if (text->text.empty()) continue;
            it.kind = DrawKind::Text;
            it.color = Clamped(text->color);
            it.text = Text::Drawn(text->text);
            it.fontSize = text->fontSize;
            it.bold = text->bold;
            it.face = text->face;
            it.align = text->align;
        } else if (const auto* mr = dynamic_cast<const MeshRenderer*>(comp)) {
            if (!Drawable(*mr)) continue;
            const glm::mat4 model = rect ? UiMeshModel(parent, frame, rect, o.transform())
                                         : HeldMeshModel(holder.frame, holder.plain, o.transform());
            out.Add(MeshItem(*mr, DrawKind::UiMesh, DrawPass::Ui, model));
            continue;
        } else {
            continue;
        }
        if (it.color.a <= 0) continue;
        // Noted before the item is added, so it is the item's own index; a later cover replaces an
        // earlier one, leaving the topmost.
        if (Covers(it, out.screen)) cover_ = out.size();
        out.Add(it);
    }
    if (isCanvas || rect) {
        // A rectangle starts afresh: meshes below are placed from this frame, with no plain
        // transforms carried over.
        const Holder own{frame, glm::mat4(1)};
        for (const Transform* child : o.transform().children())
            ListUiNode(child->object(), frame, false, own, out);
    } else {
        // Adds this object's transform on the right, nearest the mesh, so it acts before those
        // higher up.
        const Holder through{holder.frame, holder.plain * LocalToParent(o.transform())};
        for (const Transform* child : o.transform().children())
            ListUiNode(child->object(), frame, false, through, out);
    }
}

}  // namespace vx
