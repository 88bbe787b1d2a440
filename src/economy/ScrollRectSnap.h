#pragma once

#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Handle.h"
#include "core/SceneObject.h"

namespace vx {
class Graphic;
class RectTransform;
}  // namespace vx

// A horizontal carousel on a screen-space canvas: a strip of items that the player drags
// sideways; the item nearest the holder's centre grows to `selectedSize` and is reported through
// OnSelect, the others shrink back to 1, and the strip glides until the selected item rests at
// the centre. It knows nothing about what its items are.
//
// Everything happens in the strip's rectangle space. A UI element's place is its rectangle's
// anchored position plus its transform's local position, and the drag-scroll area drags the strip
// by its anchored position, so a transform's world position would not see the strip move. The
// carousel therefore spaces the items by their anchored x (i x padding.x), measures `itemDistance`
// from the items' anchored x, measures `distance` on the resolved rectangles (in canvas units,
// screen pixels over the canvas scale) and snaps the strip's anchored x. A drag of one spacing
// moves the selection by one at any screen size. To open the carousel on another item, set
// `scrollPanel`'s anchored x (not its local position) to -(itemDistance x index).
class ScrollRectSnap : public vx::ComponentOf<ScrollRectSnap> {
  public:
    vx::Handle<vx::RectTransform> scrollPanel;  // the strip that moves; parent of the items
    std::vector<vx::Handle<vx::SceneObject>> items;
    glm::vec2 padding{200, 0};  // x: spacing of neighbours; y: a step up per item
    float selectedSize = 2;
    bool alwaysInFocus = true;  // when set, the focus test never changes isFocus
    bool isFocus = true;        // while clear, no item is selected

    vx::Event<> OnInitialized;               // once the items are laid out
    vx::Event<> OnPanelSelect;               // a press landed on the holder's own touch area
    vx::Event<vx::SceneObject&> OnSelect;    // the selected item changed
    vx::Event<vx::SceneObject&> OnDeselect;  // every frame, for every item not selected

    std::vector<float> distance;  // each item's horizontal distance from the centre this frame
    bool isDragging = false;      // while set, the strip is not pulled towards the selection
    int itemDistance = 0;         // the items' spacing in the strip's units
    int minItemNum = 0;           // the selected item's index
    int glideTarget = -1;         // the item the strip glides to (GlideTo), or -1
    vx::Handle<vx::SceneObject> lastSelectedItem;

    ScrollRectSnap() = default;
    // A copy starts with no subscribers.
    ScrollRectSnap(const ScrollRectSnap& other);

    // Builds a carousel under `canvas` from copies of `templates`: the holder "ItemHolder" scaled
    // by `itemHolderSize` (which shapes only its touch area), the strip "ScrollPanel" under it,
    // and the copies on the strip. Layout waits for the first frame, so padding, selectedSize and
    // the focus flags may be changed right after.
    static ScrollRectSnap* Create(std::span<const vx::Handle<vx::SceneObject>> templates,
                                  vx::SceneObject& canvas, const glm::vec3& itemHolderSize);

    // For wiring to a drag's start and end; Create wires nothing to them.
    void BeginDrag() { isDragging = true; }
    void EndDrag() { isDragging = false; }
    // Glides the strip until item `index` rests at the centre. The item is the selected one from
    // this frame on (it grows and OnSelect reports it), so none that the strip passes on its way
    // is reported; a drag that begins ends the glide, and the nearest item is selected again.
    void GlideTo(int index);

    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void TestFocus();
    // The item's x on the canvas, in canvas units; false when it is not under a canvas.
    static bool CanvasX(const vx::SceneObject& o, float& x);

    std::vector<vx::Graphic*> hits_;  // the hit test's result, reused
};
