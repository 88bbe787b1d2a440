/*
 * Turns placed unit solids into triangles collected in one mesh. Boxes and cuboids go through the
 * frustum, and decals work out a matrix and then use the same solids; every solid ends in the
 * facet step, which drops slivers, picks the outward normal and appends three unshared vertices
 * with their colour. Because each solid passes a point inside itself, the corner order and the
 * handedness of the matrix do not affect the normals. The calls chain, and the finishing call
 * hands the mesh over, so it comes last.
 */
#include "scene/MeshBuilder.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Transform.h"

using vx::Color;

// Each right is the viewer's, not the axis's: a decal at {0.2, 0} lands at x = 0.2 on the front
// but at x = -0.2 on the back.
const MeshBuilder::Face MeshBuilder::kFront{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
const MeshBuilder::Face MeshBuilder::kBack{{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}};
const MeshBuilder::Face MeshBuilder::kLeft{{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
const MeshBuilder::Face MeshBuilder::kRight{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
const MeshBuilder::Face MeshBuilder::kTop{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
const MeshBuilder::Face MeshBuilder::kBottom{{0, -1, 0}, {1, 0, 0}, {0, 0, -1}};

namespace {

constexpr float kTurn = 6.2831853f;

// Takes p as a point (w = 1), so the matrix's translation applies. The resulting w is dropped
// without a divide, so the matrix must be affine.
glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) {
    return glm::vec3(m * glm::vec4(p, 1));
}

}  // namespace

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<vx::Mesh>()) {
    mesh_->name = std::move(name);
}

// A corner-less sliver (a pyramid's apex pulled to a point) adds nothing and has no normal.
void MeshBuilder::Facet(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside,
                        const Color& color) {
    const glm::vec3 cross = glm::cross(b - a, c - a);
    const float area = glm::length(cross);
    // The cross product's length is twice the triangle's area. Leaving here also keeps the
    // division below from producing a NaN normal.
    if (area < 1e-9f) return;
    glm::vec3 n = cross / area;
    // Compares the normal with the direction from the inside point to the triangle's centroid.
    // Only the normal is flipped; the corners are stored in the order given.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) n = -n;
    for (const glm::vec3& p : {a, b, c}) {
        mesh_->indices.push_back(static_cast<uint32_t>(mesh_->positions.size()));
        mesh_->positions.push_back(p);
        mesh_->normals.push_back(n);
        mesh_->colors.push_back(color);
    }
}

// The corners must go round the outline, since the split runs along a-c. Each half gets its own
// normal and is dropped on its own, so a quad with two equal neighbouring corners still yields its
// one real triangle.
void MeshBuilder::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside,
                       const Color& color) {
    Facet(a, b, c, inside, color);
    Facet(a, c, d, inside, color);
}

MeshBuilder& MeshBuilder::Box(glm::vec3 a, glm::vec3 b, const Color& color) {
    // Sorting per axis lets a and b be any two opposite corners and keeps the size from going
    // negative.
    const glm::vec3 lo = glm::min(a, b), hi = glm::max(a, b);
    return Cuboid(At((lo + hi) * 0.5f, hi - lo), color);
}

MeshBuilder& MeshBuilder::Cuboid(const glm::mat4& place, const Color& color) {
    return Frustum(place, {1, 1}, color);
}

MeshBuilder& MeshBuilder::Frustum(const glm::mat4& place, glm::vec2 top, const Color& color) {
    const float h = 0.5f;
    // Corners 0-3 go round the bottom and 4-7 round the top in the same order, so corner i + 4
    // stands above corner i. With top {0, 0} the last four coincide: the top and half of each side
    // vanish, leaving 6 triangles of a cuboid's 12.
    const glm::vec3 p[8] = {{-h, -h, -h},
                            {h, -h, -h},
                            {h, -h, h},
                            {-h, -h, h},
                            {-h * top.x, h, -h * top.y},
                            {h * top.x, h, -h * top.y},
                            {h * top.x, h, h * top.y},
                            {-h * top.x, h, h * top.y}};
    glm::vec3 q[8];
    for (int i = 0; i < 8; ++i) q[i] = Apply(place, p[i]);
    // Inside: a point between the centre and the bottom, inside even a pyramid.
    const glm::vec3 inside = Apply(place, {0, -0.25f, 0});
    Quad(q[0], q[1], q[2], q[3], inside, color);
    Quad(q[4], q[5], q[6], q[7], inside, color);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        Quad(q[i], q[j], q[j + 4], q[i + 4], inside, color);
    }
    return *this;
}

// The corners lie on the circle of radius 0.5, so few sides span less than the full unit: with 4
// sides they sit at x and z of about 0.354 either way, a square 0.707 wide.
MeshBuilder& MeshBuilder::Cylinder(const glm::mat4& place, int sides, const Color& color) {
    const glm::vec3 inside = Apply(place, {0, 0, 0});
    const glm::vec3 top = Apply(place, {0, 0.5f, 0}), bottom = Apply(place, {0, -0.5f, 0});
    for (int i = 0; i < sides; ++i) {
        // Half a step round, so a square or a hexagon stands on a flat side.
        const float a0 = kTurn * (i + 0.5f) / sides, a1 = kTurn * (i + 1.5f) / sides;
        const glm::vec3 l0 = Apply(place, {0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)});
        const glm::vec3 l1 = Apply(place, {0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)});
        const glm::vec3 u0 = Apply(place, {0.5f * std::cos(a0), 0.5f, 0.5f * std::sin(a0)});
        const glm::vec3 u1 = Apply(place, {0.5f * std::cos(a1), 0.5f, 0.5f * std::sin(a1)});
        Quad(l0, l1, u1, u0, inside, color);
        Facet(top, u0, u1, inside, color);
        Facet(bottom, l0, l1, inside, color);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Ball(const glm::mat4& place, int rings, int segments,
                               const Color& color) {
    const glm::vec3 inside = Apply(place, {0, 0, 0});
    // Ring r runs from the top pole (0) to the bottom one (rings), s once round the y axis. At r =
    // 0 every s gives the same point, so the second triangle of each quad there has no area and is
    // dropped.
    const auto at = [&](int r, int s) {
        const float th = 0.5f * kTurn * r / rings, ph = kTurn * s / segments;
        return Apply(place, {0.5f * std::sin(th) * std::cos(ph), 0.5f * std::cos(th),
                             0.5f * std::sin(th) * std::sin(ph)});
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            Quad(at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1), inside, color);
    return *this;
}

MeshBuilder& MeshBuilder::Decal(Shape shape, const Face& face, glm::vec2 at, glm::vec2 size,
                                float depth, const Color& color, float spin, float half) {
    const float a = glm::radians(spin), c = std::cos(a), s = std::sin(a);
    // A positive spin turns right towards up, counter-clockwise for the viewer: at 90 degrees
    // right becomes the face's up. The centre below uses the unturned axes, so a decal spins in
    // place.
    const glm::vec3 right = face.right * c + face.up * s, up = face.up * c - face.right * s;
    // Half the depth is added so that the solid's inner side rests on the face: with half 0.5 and
    // depth 0.1 the centre is at 0.55 and the solid spans 0.5 to 0.6.
    const glm::vec3 centre =
        face.normal * (half + depth * 0.5f) + face.right * at.x + face.up * at.y;
    glm::mat4 m(1);
    m[3] = glm::vec4(centre, 1);
    switch (shape) {
        case Shape::Box:
        case Shape::Cylinder:
            // The solid's y along the normal: a cylinder lies as a disc on the face.
            m[0] = glm::vec4(right * size.x, 0);
            m[1] = glm::vec4(face.normal * depth, 0);
            m[2] = glm::vec4(up * size.y, 0);
            if (shape == Shape::Box)
                Cuboid(m, color);
            else
                Cylinder(m, 12, color);
            break;
        case Shape::Wedge:
            // Here the solid's y follows the face's up and its z the normal, so shrinking the
            // top's x to 0 draws a triangle pointing up, extruded by depth.
            m[0] = glm::vec4(right * size.x, 0);
            m[1] = glm::vec4(up * size.y, 0);
            m[2] = glm::vec4(face.normal * depth, 0);
            Frustum(m, {0, 1}, color);
            break;
        case Shape::Pyramid:
            // With y along the normal, the apex ends up at half + depth from the box's centre.
            m[0] = glm::vec4(right * size.x, 0);
            m[1] = glm::vec4(face.normal * depth, 0);
            m[2] = glm::vec4(up * size.y, 0);
            Frustum(m, {0, 0}, color);
            break;
    }
    return *this;
}

glm::mat4 MeshBuilder::At(glm::vec3 centre, glm::vec3 size, glm::vec3 eulerDegrees) {
    const glm::mat4 turn = glm::mat4_cast(vx::EulerToQuat(eulerDegrees));
    // The scale applies first, then the turn, then the move, so size is measured along the solid's
    // own axes and the turn does not shear it.
    return glm::scale(glm::translate(glm::mat4(1), centre) * turn, size);
}

std::shared_ptr<vx::Mesh> MeshBuilder::Finish() {
    // The move leaves mesh_ null, so the builder can take no more solids after this, and a second
    // call would return null.
    return std::move(mesh_);
}
