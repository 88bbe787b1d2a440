/*
 * Builds the gem from two rings and two points: the crown ring at the table's edge, the wider
 * girdle ring, the table's centre and the culet. Each step round the rings passes four triangles
 * to the facet helper, which stores three unshared vertices with one normal each, so 8 sides give
 * 32 triangles and 96 vertices. The mesh stays centred on the origin, since the normals are turned
 * by that point.
 */
#include "scene/GemMesh.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>

namespace {

constexpr float kTableY = 0.5f, kTableRadius = 0.27f;
constexpr float kGirdleY = 0.14f, kGirdleRadius = 0.5f;
constexpr float kCuletY = -0.5f;

// A flat triangle whose normal points away from the gem's centre, whatever the corners' order.
void Facet(vx::Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // The sum of the corners is three times their centroid, so its sign against n tells outward
    // from inward. Only the normal flips; the indices keep the order passed in.
    if (glm::dot(n, a + b + c) < 0) n = -n;
    for (const glm::vec3& p : {a, b, c}) {
        m.indices.push_back(static_cast<uint32_t>(m.positions.size()));
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
}

glm::vec3 OnRing(float radius, float y, float turn) {
    const float a = 6.2831853f * turn;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

}  // namespace

std::shared_ptr<vx::Mesh> GemMesh::Brilliant(int sides) {
    auto m = std::make_shared<vx::Mesh>();
    m->name = "Brilliant";
    const glm::vec3 table{0, kTableY, 0}, culet{0, kCuletY, 0};
    std::vector<glm::vec3> girdle, crown;
    for (int i = 0; i < sides; ++i) {
        girdle.push_back(OnRing(kGirdleRadius, kGirdleY, static_cast<float>(i) / sides));
        // The table's corners sit between the girdle's, so the crown is all triangles.
        crown.push_back(OnRing(kTableRadius, kTableY, (i + 0.5f) / sides));
    }
    for (int i = 0; i < sides; ++i) {
        // Adding sides before the remainder keeps prev from going negative: at i = 0 with 8 sides
        // it is 7.
        const int next = (i + 1) % sides, prev = (i + sides - 1) % sides;
        Facet(*m, table, crown[i], crown[next]);
        Facet(*m, girdle[i], girdle[next], crown[i]);
        Facet(*m, crown[prev], girdle[i], crown[i]);
        Facet(*m, girdle[i], girdle[next], culet);
    }
    return m;
}
