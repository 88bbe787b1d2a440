#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "render/Color.h"

namespace vx {

// Triangle geometry made by code: flat-shaded, one normal per face corner. A renderer draws
// each corner in its material's colour times the corner's own colour; a mesh without colours
// (or with a count that does not match its positions) is white everywhere.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    // Geometry that waits for the mesh's first draw: the draw list fills it then (Ready), so a
    // mesh that is never shown is never made. Empty once the geometry is there.
    std::function<void(Mesh&)> build;

    void Ready() {
        if (!build) return;
        const std::function<void(Mesh&)> fill = std::move(build);
        build = nullptr;
        fill(*this);
    }

    static std::shared_ptr<Mesh> Cube();  // unit cube centred on the origin
    static std::shared_ptr<Mesh> Gem();   // an octahedral gem, 1 tall
    static std::shared_ptr<Mesh> Quad();  // unit square in the x-y plane, facing -z
    static std::shared_ptr<Mesh> Pyramid();
    static std::shared_ptr<Mesh> Cylinder(int sides);
    static std::shared_ptr<Mesh> Sphere(int rings, int segments);
};

}  // namespace vx
