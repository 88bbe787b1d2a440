#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/DrawList.h"

namespace vx {

struct Mesh;

// Which pixels of the game area can differ between two frames, worked out from their draw
// lists: items are matched in order by their hashes (an item inserted or dropped is skipped
// over, looking a few items ahead), and every item left unmatched, on either side, damages the
// pixels it may touch. A pixel outside the damage is covered by the same items in the same
// order in both frames, so it shows the same colour. UI items touch their rectangle; 3D meshes
// the screen box of their projected bounding box; sprites and particles their projected quads.
// A change of view (screen size, camera, background, light) damages the whole screen.
//
// The pixels an item touches are worked out only when the next frame could need them: a frame
// whose view moved (every frame of a run) costs the hashes alone.
class FrameDamage {
  public:
    // Game-area pixels from the bottom left; x1 and y1 lie just past the last pixel.
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

        bool empty() const { return x1 <= x0 || y1 <= y0; }
        int64_t area() const { return empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
        void Add(const Rect& r);
        bool operator==(const Rect&) const = default;
    };
    // A backend that knows more about an item than its list does (where a string's texture
    // lands) widens what the list tells: returns `fromList` grown as needed.
    using Widen = Rect (*)(void* context, const DrawItem& item, const Rect& fromList);

    static constexpr size_t kLookAhead = 8;
    // Pixels added around every item, for filtered and smoothed edges.
    static constexpr int kMargin = 2;

    void SetWiden(Widen widen, void* context) {
        widen_ = widen;
        widenContext_ = context;
    }

    // The pixels of `list` that may differ from the list compared last, and `list` becomes the
    // last one. The whole screen when none is known (the first, or after Forget) or the view
    // changed; then full() is true.
    Rect Compare(const DrawList& list);
    bool full() const { return full_; }
    // Whether the last Compare's view differs from the one before it (known or not).
    bool viewMoved() const { return viewMoved_; }
    // The next Compare answers the whole screen.
    void Forget() { known_ = false; }

    // The pixels an item may touch, from the list alone, clipped to the screen.
    Rect Bounds(const DrawItem& item, const DrawList& list);
    // Whether item `i` of the list compared last may touch a pixel of `r`: false only when its
    // pixels are known and all lie outside `r`, so a frame drawn only inside `r` can leave the
    // item out.
    bool MayTouch(size_t i, const Rect& r) const;

  private:
    struct Record {
        uint64_t hash = 0;
        bool bounded = false;
        Rect bounds;
    };
    struct MeshBox {
        std::weak_ptr<Mesh> mesh;
        const Mesh* key = nullptr;
        size_t vertices = 0;
        glm::vec3 min{0}, max{0};
    };

    const MeshBox* BoxOf(const std::shared_ptr<Mesh>& mesh);
    const Rect& BoundsOf(size_t i, const DrawList& list);

    std::vector<Record> last_, next_;
    uint64_t lastView_ = 0;
    int width_ = 0, height_ = 0;
    bool known_ = false, full_ = true, viewMoved_ = false, seenView_ = false;
    std::vector<MeshBox> boxes_;
    Widen widen_ = nullptr;
    void* widenContext_ = nullptr;
};

}  // namespace vx
