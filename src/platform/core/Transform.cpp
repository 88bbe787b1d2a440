/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it on
 * demand. Setters store local values and mark the subtree stale; the next read of the matrix or
 * rotation pulls fresh values down the parent chain. World setters convert their argument into the
 * parent's space and then go through the local setters. The world scale and the inverse point
 * mapping bypass the cache and walk the parents at each call.
 */
#include "core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include "core/SceneObject.h"

namespace vx {

glm::quat EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // z is applied first, then x, then y
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign, so -90 stays -90 and then becomes 270. A rounding remainder such as
        // -0.00001 would end just under 360, so it snaps to 0.
        d[i] = std::fmod(d[i], 360.0f);
        if (d[i] < 0) d[i] += 360.0f;
        if (d[i] >= 360.0f - 1e-4f) d[i] = 0.0f;
    }
    return d;
}

void Transform::MarkDirty() {
    // Stopping here is right only because a stale node's descendants are all stale already; Update
    // keeps that by refreshing the parent before it clears its own flag.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Update() const {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                            glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        world_ = parent_->localToWorld() * local;
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorld()[3]);
}

glm::quat Transform::rotation() const {
    if (dirty_) Update();
    return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
    // A componentwise product that ignores rotation, so under a rotated parent with uneven scale
    // it only approximates the matrix.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Undoes translation first, then rotation, then scale: with position 1, scale 2 and no
    // rotation, 5 maps to (5 - 1) / 2 = 2.
    return (glm::inverse(localRotation_) * (p - localPosition_)) / localScale_;
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    const glm::vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
    SetPosition(position() + worldDelta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat q = EulerToQuat(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    const glm::vec3 d = worldTarget - position();
    if (glm::dot(d, d) < 1e-12f) return;
    const glm::vec3 f = glm::normalize(d);
    glm::vec3 u = up;
    // An up hint that is zero or parallel to forward leaves no cross product to normalise, so y
    // stands in, or z when forward is nearly vertical.
    if (glm::length(glm::cross(u, f)) < 1e-6f)
        u = std::abs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    const glm::vec3 r = glm::normalize(glm::cross(u, f));
    const glm::vec3 realUp = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, realUp, f)));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        assert(p != this && "an object cannot become a child of its own descendant");
    // Read before relinking, since afterwards these would resolve through the new parent.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::find(c.begin(), c.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    dirty_ = false;  // so that the mark reaches every descendant
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        SetLocalScale(ws / ps);
    }
    owner_->OnParentChanged();
}

size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& c = parent_->children_;
    return static_cast<size_t>(std::find(c.begin(), c.end(), this) - c.begin());
}

}  // namespace vx
