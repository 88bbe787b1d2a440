#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace vx {

class Canvas;
class Engine;
class Graphic;

// The UI hit test. A graphic is hit when it is a raycast target, enabled, on an object active in
// the hierarchy (and not being destroyed), and the point lies on its rectangle. Hits come
// topmost first, in the order the renderer draws: a parent below its children, a child below its
// later siblings, a canvas of lower sorting order (or made earlier) below the others.
class GraphicRaycaster {
  public:
    // The hits of one canvas (and the canvases nested in it).
    static void Raycast(const Canvas& canvas, glm::vec2 screenPosition,
                        std::vector<Graphic*>& hits);
    // The hits of every canvas on screen.
    static void RaycastAll(Engine& engine, glm::vec2 screenPosition, std::vector<Graphic*>& hits);
    // The topmost hit, or null.
    static Graphic* Topmost(Engine& engine, glm::vec2 screenPosition);
};

}  // namespace vx
