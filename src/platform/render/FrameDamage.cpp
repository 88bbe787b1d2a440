/*
 * Finds the one rectangle of pixels in which a frame differs from the frame compared before it.
 * Compare walks the item hashes of both lists side by side; matched items cost no pixels, while
 * unmatched ones add the box they covered or now cover. Boxes are measured into next_, which then
 * becomes last_ for the following frame and for MayTouch. Lists must be sealed before they get
 * here, since hashes decide everything. When the old pixels are not known, the answer is the whole
 * screen.
 */
#include "render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/Mesh.h"

namespace vx {

namespace {

// The screen box of points, in pixels; `all` once a point lies behind the camera, where a
// projection no longer bounds what is drawn.
class Span {
  public:
    Span(int width, int height) : size_(width, height) {}

    void Projected(const glm::mat4& m, const glm::vec3& p) {
        const glm::vec4 c = m * glm::vec4(p, 1);
        // The negated test also catches a NaN, which compares false with everything.
        if (!(c.w > 1e-6f)) {
            all_ = true;
            return;
        }
        // From -1..1 to pixels: on a screen 800 wide, an x of 0.5 after the division lands at 600.
        Pixel((glm::vec2(c) / c.w * 0.5f + 0.5f) * size_);
    }
    void Box(const glm::mat4& m, const glm::vec3& lo, const glm::vec3& hi) {
        // The bits of i pick the corner: i = 5 takes hi.x, lo.y and hi.z.
        for (int i = 0; i < 8; ++i)
            Projected(m, {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    }
    void Pixel(const glm::vec2& p) {
        lo_ = glm::min(lo_, p);
        hi_ = glm::max(hi_, p);
    }
    // Grown by the margin and clipped.
    FrameDamage::Rect ToRect() const {
        const int w = static_cast<int>(size_.x), h = static_cast<int>(size_.y);
        if (all_) return {0, 0, w, h};
        // With no point added, lo_ still lies above hi_.
        if (!(lo_.x <= hi_.x && lo_.y <= hi_.y)) return {};
        const float m = FrameDamage::kMargin;
        const glm::vec2 lo = glm::max(lo_ - m, glm::vec2(0));
        const glm::vec2 hi = glm::min(hi_ + m, size_);
        // A box wholly off the screen turns inside out when clipped, and so counts as empty.
        if (!(lo.x < hi.x && lo.y < hi.y)) return {};
        // Rounded outwards, so that partly covered pixels are included: 10.3 to 20.2 becomes 10 to
        // 21.
        return {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)),
                static_cast<int>(std::ceil(hi.x)), static_cast<int>(std::ceil(hi.y))};
    }

  private:
    glm::vec2 size_;
    glm::vec2 lo_{std::numeric_limits<float>::max()}, hi_{std::numeric_limits<float>::lowest()};
    bool all_ = false;
};

}  // namespace

void FrameDamage::Rect::Add(const Rect& r) {
    // An empty rect must not pull the union towards its corners. Otherwise the result spans the
    // gap as well: 10..20 and 30..40 give 10..40.
    if (r.empty()) return;
    if (empty()) {
        *this = r;
        return;
    }
    x0 = std::min(x0, r.x0);
    y0 = std::min(y0, r.y0);
    x1 = std::max(x1, r.x1);
    y1 = std::max(y1, r.y1);
}

// Keeps each mesh's object-space box between frames, so the vertices are walked only when the mesh
// is new or its vertex count has changed. The result points into the cache; callers read it at
// once.
const FrameDamage::MeshBox* FrameDamage::BoxOf(const std::shared_ptr<Mesh>& mesh) {
    MeshBox* spare = nullptr;
    for (MeshBox& b : boxes_) {
        // Tested before the key, because a new mesh may get the address of one that is gone. The
        // first such entry is reused.
        if (b.mesh.expired()) {
            if (!spare) spare = &b;
            continue;
        }
        if (b.key == mesh.get() && b.vertices == mesh->positions.size()) return &b;
    }
    if (mesh->positions.empty()) return nullptr;
    if (!spare) spare = &boxes_.emplace_back();
    spare->mesh = mesh;
    spare->key = mesh.get();
    spare->vertices = mesh->positions.size();
    spare->min = spare->max = mesh->positions.front();
    for (const glm::vec3& p : mesh->positions) {
        spare->min = glm::min(spare->min, p);
        spare->max = glm::max(spare->max, p);
    }
    return spare;
}

FrameDamage::Rect FrameDamage::Bounds(const DrawItem& item, const DrawList& list) {
    const int w = static_cast<int>(list.screen.x), h = static_cast<int>(list.screen.y);
    Span span(w, h);
    const glm::mat4 mvp = list.view.viewProj * item.model;
    switch (item.kind) {
        case DrawKind::Mesh: {
            const MeshBox* box = item.mesh && *item.mesh ? BoxOf(*item.mesh) : nullptr;
            if (!box) return {};
            span.Box(mvp, box->min, box->max);
            return span.ToRect();
        }
        case DrawKind::UiMesh: {
            // The model reaches game-area pixels itself; depth does not move a pixel.
            const MeshBox* box = item.mesh && *item.mesh ? BoxOf(*item.mesh) : nullptr;
            if (!box) return {};
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 p{i & 1 ? box->max.x : box->min.x, i & 2 ? box->max.y : box->min.y,
                                  i & 4 ? box->max.z : box->min.z};
                span.Pixel(glm::vec2(item.model * glm::vec4(p, 1)));
            }
            return span.ToRect();
        }
        case DrawKind::Sprite: {
            const glm::vec2 half = item.size * 0.5f;
            for (int i = 0; i < 4; ++i) {
                const glm::vec2 c(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y);
                const glm::vec3 local =
                    item.horizontal ? glm::vec3(c.x, 0, c.y) : glm::vec3(c.x, c.y, 0);
                span.Projected(mvp, local + item.offset);
            }
            return span.ToRect();
        }
        case DrawKind::Particles: {
            if (!item.particles || item.particles->empty()) return {};
            // Each quad faces the camera: it lies inside a world box around its centre as wide
            // as the camera's right and up axes reach.
            const glm::vec3 reach = glm::abs(list.view.right) + glm::abs(list.view.up);
            glm::vec3 lo(std::numeric_limits<float>::max()),
                hi(std::numeric_limits<float>::lowest());
            for (const ParticleSystem::Particle& p : *item.particles) {
                const glm::vec3 c = glm::vec3(item.model * glm::vec4(p.position, 1));
                // With right along x and up along y, reach is (1, 1, 0); a size of 2 at scale 0.5
                // then gives (0.5, 0.5, 0).
                const glm::vec3 r = reach * (std::abs(p.size * item.particleScale) * 0.5f);
                lo = glm::min(lo, c - r);
                hi = glm::max(hi, c + r);
            }
            // The centres are already in world space, so the model matrix must not be applied
            // again.
            span.Box(list.view.viewProj, lo, hi);
            return span.ToRect();
        }
        case DrawKind::UiQuad:
        case DrawKind::RawImage:
        case DrawKind::Text: {
            // All four corners count, since a rotated frame's extremes need not lie at min and
            // max.
            const RectFrame& f = item.frame;
            span.Pixel(f.ToScreen(f.min));
            span.Pixel(f.ToScreen(f.max));
            span.Pixel(f.ToScreen({f.min.x, f.max.y}));
            span.Pixel(f.ToScreen({f.max.x, f.min.y}));
            // The disc picture's outer ring reaches a little past its square, but only where
            // the picture is clear, which leaves the pixels as they were.
            Rect r = span.ToRect();
            if (widen_) r = widen_(widenContext_, item, r);
            return r;
        }
    }
    return {0, 0, w, h};
}

// Measures an item at most once a frame. It writes to next_, so Compare has to call it before the
// swap.
const FrameDamage::Rect& FrameDamage::BoundsOf(size_t i, const DrawList& list) {
    Record& r = next_[i];
    if (!r.bounded) {
        r.bounds = Bounds(list[i], list);
        r.bounded = true;
    }
    return r.bounds;
}

// Speaks of the list last given to Compare, by the same index. Unknown boxes answer true, so an
// item is drawn rather than missed. Edges are exclusive: 0..10 and 10..20 do not touch.
bool FrameDamage::MayTouch(size_t i, const Rect& r) const {
    if (!known_ || i >= last_.size() || !last_[i].bounded) return true;
    const Rect& b = last_[i].bounds;
    return !b.empty() && b.x0 < r.x1 && r.x0 < b.x1 && b.y0 < r.y1 && r.y0 < b.y1;
}

FrameDamage::Rect FrameDamage::Compare(const DrawList& list) {
    const int w = static_cast<int>(list.screen.x), h = static_cast<int>(list.screen.y);
    const size_t n = list.size();
    next_.resize(n);
    for (size_t i = 0; i < n; ++i) next_[i] = Record{list.itemHash(i), false, {}};
    viewMoved_ = seenView_ && list.viewHash() != lastView_;
    seenView_ = true;
    const bool viewMoved = known_ && viewMoved_;
    // A moved camera shifts 3D items whose own hashes stay the same, so comparing items would miss
    // them.
    full_ = !known_ || viewMoved || w != width_ || h != height_;
    Rect damage;
    // Unmatched items of the last frame must have their pixels known, or all is damaged.
    const auto old = [&](size_t i) {
        // Boxes stay unmeasured after a frame whose view moved, apart from those asked for.
        if (!last_[i].bounded) full_ = true;
        damage.Add(last_[i].bounds);
    };
    // Matching only goes forwards in both lists, so a swap in drawing order shows up as damage
    // too. From A B C to A X B C, B is found one step ahead and only X is damaged; from A B C to A
    // X C nothing matches B or X, and both are.
    size_t i = 0, j = 0;
    const size_t m = last_.size();
    while (!full_ && i < m && j < n) {
        if (last_[i].hash == next_[j].hash) {
            ++i, ++j;
            continue;
        }
        size_t skip = 0;
        bool added = false;
        // Looks a few items ahead in both lists, nearest first; the limit bounds the work for each
        // mismatch.
        for (size_t d = 1; d <= kLookAhead && !skip; ++d) {
            if (j + d < n && next_[j + d].hash == last_[i].hash)
                skip = d, added = true;
            else if (i + d < m && last_[i + d].hash == next_[j].hash)
                skip = d;
        }
        if (!skip) {
            old(i++);
            damage.Add(BoundsOf(j++, list));
        } else if (added) {
            for (size_t k = 0; k < skip; ++k) damage.Add(BoundsOf(j++, list));
        } else {
            for (size_t k = 0; k < skip; ++k) old(i++);
        }
    }
    for (; !full_ && i < m; ++i) old(i);
    for (; !full_ && j < n; ++j) damage.Add(BoundsOf(j, list));
    // The next frame may need every item's pixels, unless the view keeps moving.
    if (!viewMoved)
        for (size_t k = 0; k < n; ++k) BoundsOf(k, list);
    // The old records' storage is reused by the next call, which overwrites every entry it needs.
    last_.swap(next_);
    lastView_ = list.viewHash();
    width_ = w;
    height_ = h;
    known_ = true;
    if (full_) return {0, 0, w, h};
    return damage;
}

}  // namespace vx
