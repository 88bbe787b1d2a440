#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/Color.h"
#include "render/Mesh.h"

// Merges simple solids into one flat-shaded mesh with vertex colours. Every solid is a unit
// shape placed by a matrix (any basis: the faces' normals are turned away from the solid's own
// centre, so a mirrored or skewed basis still lights the right way):
//  - the unit cube [-0.5, 0.5] on every axis;
//  - a frustum: that cube with its top (+y) face shrunk to `top` of the bottom's width (x) and
//    depth (z), down to a wedge (one of them 0) or a pyramid (both 0);
//  - a cylinder along y, radius 0.5, 1 tall;
//  - a ball of diameter 1.
// The decal calls put a solid on a face of a box centred on the origin, lying on it and
// standing out by `depth`.
class MeshBuilder {
  public:
    // The faces of a box as seen from outside: the outward normal, and right and up for someone
    // looking at the face (the front is -z, the side the viewer and the game's camera see).
    struct Face {
        glm::vec3 normal, right, up;
    };
    static const Face kFront, kBack, kLeft, kRight, kTop, kBottom;
    enum class Shape { Box, Cylinder, Wedge, Pyramid };

    explicit MeshBuilder(std::string name);

    MeshBuilder& Box(glm::vec3 a, glm::vec3 b, const vx::Color& color);
    MeshBuilder& Cuboid(const glm::mat4& place, const vx::Color& color);
    MeshBuilder& Frustum(const glm::mat4& place, glm::vec2 top, const vx::Color& color);
    MeshBuilder& Cylinder(const glm::mat4& place, int sides, const vx::Color& color);
    MeshBuilder& Ball(const glm::mat4& place, int rings, int segments, const vx::Color& color);

    // A solid on `face` of a box whose faces lie `half` from the centre: `at` is its centre in
    // the face's right and up, `size` its extent along them, turned by `spin` degrees about
    // the normal. A wedge narrows upwards (a triangle on the face), a pyramid points out of it.
    MeshBuilder& Decal(Shape shape, const Face& face, glm::vec2 at, glm::vec2 size, float depth,
                       const vx::Color& color, float spin = 0, float half = 0.5f);

    // A matrix placing a unit solid: centred at `centre`, `size` along its own axes, turned by
    // Euler angles in degrees (the engine's order).
    static glm::mat4 At(glm::vec3 centre, glm::vec3 size, glm::vec3 eulerDegrees = glm::vec3(0));

    std::shared_ptr<vx::Mesh> Finish();

  private:
    void Facet(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside, const vx::Color& color);
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside,
              const vx::Color& color);

    std::shared_ptr<vx::Mesh> mesh_;
};
