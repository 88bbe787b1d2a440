/*
 * Reduces a finished frame to hashes, so that two frames can be compared without keeping what
 * their items point to. Seal runs the view, the light and then the items through a hasher, leaving
 * one hash for the view, one for each item and a signature over them all. Adding or dropping items
 * does not update the hashes, so Seal has to run after the last change and before they are read.
 */
#include "render/DrawList.h"

#include <cstddef>
#include <cstring>

#include "render/Mesh.h"
#include "render/Texture.h"

namespace vx {

namespace {

// A 64-bit mix over 32-bit words: quick, and any changed word changes the result.
class Hasher {
  public:
    // Each step can be undone, so from the same state two different words never lead to the same
    // result.
    void Word(uint32_t w) {
        h_ ^= w;
        h_ *= 0x100000001b3ull;
        h_ ^= h_ >> 29;
    }
    void Wide(uint64_t v) {
        Word(static_cast<uint32_t>(v));
        Word(static_cast<uint32_t>(v >> 32));
    }
    void Float(float f) {
        uint32_t w;
        std::memcpy(&w, &f, sizeof w);
        Word(w);
    }
    void Floats(const float* f, size_t n) {
        for (size_t i = 0; i < n; ++i) Float(f[i]);
    }
    void Vec(const glm::vec2& v) { Floats(&v.x, 2); }
    void Vec(const glm::vec3& v) { Floats(&v.x, 3); }
    void Vec(const glm::vec4& v) { Floats(&v.x, 4); }
    void Mat(const glm::mat3& m) { Floats(&m[0][0], 9); }
    void Mat(const glm::mat4& m) { Floats(&m[0][0], 16); }
    void Pointer(const void* p) { Wide(reinterpret_cast<uintptr_t>(p)); }
    void Bytes(std::string_view s) {
        Word(static_cast<uint32_t>(s.size()));
        for (unsigned char c : s) Word(c);
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

void HashFrame(Hasher& h, const RectFrame& f) {
    h.Vec(f.min);
    h.Vec(f.max);
    h.Mat(f.toScreen);
    h.Float(f.canvasScale);
}

// Takes the address and the array sizes, not the vertices, so the cost does not grow with the
// mesh.
void HashMesh(Hasher& h, const std::shared_ptr<Mesh>* mesh) {
    const Mesh* m = mesh ? mesh->get() : nullptr;
    h.Pointer(m);
    if (m) {
        h.Wide(m->positions.size());
        h.Wide(m->indices.size());
        h.Wide(m->colors.size());
    }
}

void HashItem(Hasher& h, const DrawItem& it) {
    // Small fields share a word at separate bits: a Sprite (1) in the Transparent pass (1) gives
    // 0x101, with the picture from bit 16 up.
    h.Word(static_cast<uint32_t>(it.kind) | static_cast<uint32_t>(it.pass) << 8 |
           static_cast<uint32_t>(it.picture) << 16);
    h.Word(static_cast<uint32_t>(it.blended) | it.horizontal << 1 | it.bold << 2 |
           static_cast<uint32_t>(it.align) << 4 | static_cast<uint32_t>(it.face) << 8);
    h.Vec(it.color);
    // Only fields that the kind draws with go in. A new field that shows must be hashed here too,
    // or a change to it would go unnoticed.
    switch (it.kind) {
        case DrawKind::Mesh:
        case DrawKind::UiMesh:
            h.Mat(it.model);
            HashMesh(h, it.mesh);
            break;
        case DrawKind::Sprite:
            h.Mat(it.model);
            h.Vec(it.offset);
            h.Vec(it.size);
            break;
        case DrawKind::Particles:
            h.Mat(it.model);
            h.Float(it.particleScale);
            if (it.particles)
                for (const ParticleSystem::Particle& p : *it.particles) {
                    h.Vec(p.position);
                    h.Vec(p.color);
                    h.Float(p.size);
                }
            break;
        case DrawKind::UiQuad:
            HashFrame(h, it.frame);
            h.Float(it.radius);
            break;
        case DrawKind::RawImage: {
            HashFrame(h, it.frame);
            const Texture* t = it.texture ? it.texture->get() : nullptr;
            h.Pointer(t);
            if (t) {
                // The version speaks for the pixels, which are not read.
                h.Wide(t->version);
                h.Word(static_cast<uint32_t>(t->width));
                h.Word(static_cast<uint32_t>(t->height));
            }
            break;
        }
        case DrawKind::Text:
            HashFrame(h, it.frame);
            h.Float(it.fontSize);
            h.Bytes(it.text);
            break;
    }
}

}  // namespace

void DrawList::Clear() {
    items_.clear();
    hashes_.clear();
    screen = glm::vec2(0);
    view = View{};
    sun = Sun{};
    signature_ = viewHash_ = 0;
}

// `first` may be at most the item count. The hashes still describe the longer list until the next
// Seal.
void DrawList::DropBeneath(size_t first) {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(first));
    view = View{};
}

void DrawList::Seal() {
    Hasher h;
    h.Vec(screen);
    h.Word(view.present);
    h.Vec(view.background);
    h.Vec(view.horizon);
    h.Float(view.horizonHeight);
    if (view.present) {
        h.Mat(view.viewProj);
        h.Vec(view.right);
        h.Vec(view.up);
    }
    h.Word(sun.present);
    h.Vec(sun.toLight);
    h.Vec(sun.light);
    h.Float(sun.ambient);
    // Taken midway: the same hasher goes on over the items, so the signature covers the view as
    // well.
    viewHash_ = h.value();
    h.Wide(items_.size());
    hashes_.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        // A fresh hasher makes an item's hash independent of its place in the list, so FrameDamage
        // can find it again after others were put in before it.
        Hasher item;
        HashItem(item, items_[i]);
        hashes_[i] = item.value();
        h.Wide(hashes_[i]);
    }
    signature_ = h.value();
}

}  // namespace vx
