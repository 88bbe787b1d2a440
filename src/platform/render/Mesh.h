#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace vx {

// Triangle geometry made by code: flat-shaded, one normal per face corner.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;

    static std::shared_ptr<Mesh> Cube();  // unit cube centred on the origin
    static std::shared_ptr<Mesh> Gem();   // an octahedral gem, 1 tall
    static std::shared_ptr<Mesh> Quad();  // unit square in the x-y plane, facing -z
    static std::shared_ptr<Mesh> Pyramid();
    static std::shared_ptr<Mesh> Cylinder(int sides);
    static std::shared_ptr<Mesh> Sphere(int rings, int segments);
};

}  // namespace vx
