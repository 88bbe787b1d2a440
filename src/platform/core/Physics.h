#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"

namespace vx {

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t LayerBit(int layer) {
    return 1u << layer;
}

// An axis-aligned box in the object's space; the world box encloses it after the object's
// transform. Its layer is its object's layer.
class Collider : public ComponentOf<Collider> {
  public:
    glm::vec3 center{0};
    glm::vec3 size{1};
    bool isTrigger = false;

    void OnEnable() override;
    void OnDisable() override;
    void WorldBounds(glm::vec3& min, glm::vec3& max) const;
};
using BoxCollider = Collider;

// Marks an object whose colliders take part in contacts (the game moves it, physics does not).
class Rigidbody : public ComponentOf<Rigidbody> {
  public:
    bool isKinematic = true;
    void MovePosition(const glm::vec3& world);
    void OnEnable() override;
    void OnDisable() override;
};

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0;
    glm::vec3 point{0};
};

// Ray casts and trigger contacts over the enabled colliders.
class PhysicsWorld {
  public:
    PhysicsWorld();
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);
    // The nearest collider hit within `length` on the layers of `mask` (triggers included).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float length, uint32_t mask,
                 RaycastHit& hit) const;
    // Finds the overlaps of this frame and tells both objects of each one that has just begun.
    void DispatchContacts();
    size_t colliderCount() const { return colliders_.size(); }
    const std::vector<Collider*>& colliders() const { return colliders_; }

  private:
    struct Contact {
        uint32_t a, b;  // collider slots, a < b
        uint32_t ga, gb;
        bool operator<(const Contact& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Contact& o) const {
            return a == o.a && b == o.b && ga == o.ga && gb == o.gb;
        }
    };
    bool HasBody(const SceneObject& o) const;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> moving_;  // colliders on or under a body, found each frame
    std::vector<Contact> previous_, current_, begun_;
};

namespace Physics {
// Returns the collider hit, or null.
Collider* Raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                  uint32_t mask = kAllLayers, RaycastHit* hit = nullptr);
}  // namespace Physics

}  // namespace vx
