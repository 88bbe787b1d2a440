#pragma once

#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vx {

class SceneObject;

enum class Space { Self, World };

// Euler angles in degrees, composed z first, then x, then y.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // each angle in [0, 360)

// Position, rotation and scale of one scene object relative to its parent. Forward is +z, up is
// +y, right is +x. World values are cached: a change marks the object and its descendants, and
// the next read recomputes from the parent's cached values.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& object() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        MarkDirty();
    }
    // A rotation already of unit length to float precision is kept as it is: normalising such a
    // one again may flip it between two neighbouring values, so a turn by nothing would move it.
    void SetLocalRotation(const glm::quat& q) {
        const float lengthSquared = glm::dot(q, q);
        localRotation_ = std::abs(lengthSquared - 1.0f) <= 1e-6f ? q : glm::normalize(q);
        MarkDirty();
    }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        MarkDirty();
    }
    glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& localToWorld() const {
        if (dirty_) Update();
        return world_;
    }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Moves along the object's own axes (Space::Self) or the world's.
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    // Turns the forward axis towards a world point; `up` is a hint for the roll.
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0, 1, 0});

    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale when `worldPositionStays`, else the local ones.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform& child(size_t i) const { return *children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    size_t siblingIndex() const;

  private:
    friend class Engine;
    friend class SceneObject;
    void MarkDirty();
    void Update() const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;  // when set, every descendant's is set too
};

}  // namespace vx
