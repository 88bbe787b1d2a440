#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "render/DrawList.h"

namespace vx {

class Canvas;
class Engine;
class SceneObject;
struct RectFrame;

// Walks the engine's scene once and lists what the frame draws, in this order:
//  - mesh renderers seen by the main camera, opaque ones by render queue;
//  - then blended meshes, sprites and particle systems together by render queue, then sorting
//    order (sprites), then back to front along the camera's forward axis;
//  - then the canvases by sorting order, each element in hierarchy order: images, raw images,
//    text, and mesh renderers placed under the canvas (drawn in the canvas's space, not by the
//    camera; a mesh held by plain objects under a rectangle turns with their whole transforms).
// Ties keep creation order. Objects not active in the hierarchy, disabled components, templates,
// invisible colours and empty meshes, strings and particle systems are left out, and so is
// everything beneath a plain opaque rectangle over the whole game area (the 3D view included:
// the list then has no camera; the light stays for meshes on the canvases). The scratch
// space is kept, so steady frames allocate nothing.
class DrawListBuilder {
  public:
    DrawListBuilder();

    // `screen` is the game area in pixels.
    void Build(const Engine& engine, glm::vec2 screen, DrawList& out);

  private:
    struct Key {
        int queue;
        int order;
        float depth;
        uint32_t index;
        uint32_t slot;  // into scene_
    };
    struct Root {
        int order;
        uint32_t index;
        const SceneObject* object;
        const Canvas* canvas;
    };

    void ListScene(const Engine& engine, DrawList& out);
    void ListUi(const Engine& engine, DrawList& out);
    // The nearest rectangle (or canvas) above a node and the local transforms of the plain
    // objects between it and the node, composed: a mesh held by plain objects turns with them
    // in 3D, not only about the view axis as a rectangle does.
    struct Holder {
        const RectFrame& frame;
        glm::mat4 plain;
    };
    void ListUiNode(const SceneObject& object, const RectFrame& parent, bool isCanvas,
                    const Holder& holder, DrawList& out);

    std::vector<DrawItem> scene_;
    std::vector<Key> opaque_, blended_;
    std::vector<Root> canvases_;
    static constexpr size_t kNoCover = static_cast<size_t>(-1);
    size_t cover_ = kNoCover;  // the last plain opaque rectangle over the whole game area
};

}  // namespace vx
