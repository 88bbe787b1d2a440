/*
 * Builds the stock shapes as flat-shaded triangle lists. Each shape adds its faces through
 * AddTriangle, directly or by way of AddQuad, and no two triangles share a stored corner, since a
 * corner carries its face's own normal. Corners must run counter-clockwise as seen from outside:
 * the normal comes from their order, so a swapped pair turns the face inward. The shapes fill the
 * geometry at once and leave `build` and `colors` empty.
 */
#include "render/Mesh.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace vx {

namespace {
void AddTriangle(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // The normal is the normalised cross product of two sides, so a triangle without area has no
    // direction and would store NaN.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    for (const glm::vec3& p : {a, b, c}) {
        m.indices.push_back(static_cast<uint32_t>(m.positions.size()));
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
}
// Splits along the diagonal a-c; the four corners must be flat and in order around the edge, and
// become six stored ones.
void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Cube() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const float h = 0.5f;
    const glm::vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                            {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    AddQuad(*m, p[0], p[3], p[2], p[1]);  // -z
    AddQuad(*m, p[4], p[5], p[6], p[7]);  // +z
    AddQuad(*m, p[0], p[4], p[7], p[3]);  // -x
    AddQuad(*m, p[1], p[2], p[6], p[5]);  // +x
    AddQuad(*m, p[3], p[7], p[6], p[2]);  // +y
    AddQuad(*m, p[0], p[1], p[5], p[4]);  // -y
    return m;
}

// The widest ring sits at y = 0.1, leaving 0.4 to the top and 0.6 to the bottom; r0 and r1 swap
// places below it to keep both halves facing outward.
std::shared_ptr<Mesh> Mesh::Gem() {
    auto m = std::make_shared<Mesh>();
    m->name = "Gem";
    const glm::vec3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
    const int sides = 6;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
        const glm::vec3 r0{0.35f * std::cos(a0), 0.1f, 0.35f * std::sin(a0)};
        const glm::vec3 r1{0.35f * std::cos(a1), 0.1f, 0.35f * std::sin(a1)};
        AddTriangle(*m, top, r1, r0);
        AddTriangle(*m, bottom, r0, r1);
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    AddQuad(*m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    return m;
}

std::shared_ptr<Mesh> Mesh::Pyramid() {
    auto m = std::make_shared<Mesh>();
    m->name = "Pyramid";
    const float h = 0.5f;
    const glm::vec3 apex{0, h, 0};
    const glm::vec3 b[4] = {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}};
    for (int i = 0; i < 4; ++i) AddTriangle(*m, apex, b[(i + 1) % 4], b[i]);
    AddQuad(*m, b[0], b[1], b[2], b[3]);
    return m;
}

// Four triangles a side: two for the wall and one for each cap's fan. Zero sides gives an empty
// mesh.
std::shared_ptr<Mesh> Mesh::Cylinder(int sides) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    for (int i = 0; i < sides; ++i) {
        const float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
        const glm::vec3 l0{0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)};
        const glm::vec3 l1{0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)};
        const glm::vec3 u0{l0.x, 0.5f, l0.z}, u1{l1.x, 0.5f, l1.z};
        AddQuad(*m, l0, u0, u1, l1);
        AddTriangle(*m, {0, 0.5f, 0}, u1, u0);
        AddTriangle(*m, {0, -0.5f, 0}, l0, l1);
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(int rings, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    auto at = [&](int r, int s) {
        const float th = 3.1415927f * r / rings, ph = 6.2831853f * s / segments;
        return glm::vec3(0.5f * std::sin(th) * std::cos(ph), 0.5f * std::cos(th),
                         0.5f * std::sin(th) * std::sin(ph));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            // In the first ring a and d are both the pole, so this triangle would have no area.
            if (r != 0) AddTriangle(*m, a, d, c);
            if (r != rings - 1) AddTriangle(*m, a, c, b);
            if (r == 0) AddTriangle(*m, a, c, b);
        }
    return m;
}

}  // namespace vx
