#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Handle.h"
#include "ui/Canvas.h"

namespace vx {
class Material;
class SceneObject;
}  // namespace vx

// Scene and rendering utilities shared by the game's code. Stateless apart from the UI hit-test
// seam below.
class GameBehaviour {
  public:
    // A draw without repetition: k uniform in [0, maxNum) until k is not in `list`; k is
    // appended and returned. Pass the same list to draw several distinct numbers, a fresh one to
    // start over. The list must lack at least one number of the range.
    static int UniqueRandomNumber(int maxNum, std::vector<int>& list);
    // As above with even numbers 2k below 2 * maxNum. `offset` does not change the result.
    static int UniqueRandomNumber(int maxNum, int offset, std::vector<int>& list);

    // The direct children of `parent` tagged `tag`, in child order.
    static std::vector<vx::SceneObject*> FindTaggedChildren(vx::SceneObject& parent,
                                                            std::string_view tag);

    // The turn about -z by atan2(d.x, d.y) for d = target - current: it brings +y onto the
    // direction of d when d lies in the x-y plane.
    static glm::quat LookAt(glm::vec3 current, glm::vec3 target);

    // Switches a material of the standard shader to blended transparency: source alpha over one
    // minus source alpha, no depth writes, the transparent queue.
    static void SetAlphaRendererMode(vx::Material& material);

    // Whether a UI ray cast of `canvas` at `screenPosition` (pixels, origin bottom-left) hits at
    // least one element. False while no hit test is installed, and for an absent canvas.
    static bool IsPointerOverUIObject(vx::Handle<vx::Canvas> canvas, glm::vec2 screenPosition);

    // The UI hit test behind IsPointerOverUIObject, installed by whoever owns the UI event
    // system (an empty function removes it).
    using UIRaycast = std::function<bool(vx::Canvas& canvas, glm::vec2 screenPosition)>;
    static void SetUIRaycast(UIRaycast raycast);
};
