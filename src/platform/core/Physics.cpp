/*
 * Keeps flat lists of the enabled colliders and bodies and tests the boxes one by one, both for
 * ray casts and for trigger contacts. Colliders and bodies enter and leave the lists through
 * OnEnable and OnDisable. World boxes are worked out from the transforms on each query, so a move
 * shows up in the next one. DispatchContacts compares this pass's sorted pairs with those of the
 * pass before and reports just the new ones.
 */
#include "core/Physics.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/EngineContext.h"

namespace vx {

void Collider::OnEnable() {
    object().engine().physics().Register(this);
}
void Collider::OnDisable() {
    object().engine().physics().Unregister(this);
}

// Each column of the matrix is the world direction of one local axis, scale included. Summing
// their absolute values times the half size gives the furthest reach on each world axis. A box of
// size 2 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x and y.
void Collider::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const glm::mat4& m = object().transform().localToWorld();
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    const glm::vec3 h = size * 0.5f;
    glm::vec3 e(0.0f);
    for (int axis = 0; axis < 3; ++axis) e += glm::abs(glm::vec3(m[axis])) * h[axis];
    min = c - e;
    max = c + e;
}

// Sets the position at once, with no sweep along the way, so a box jumped over gives no contact.
void Rigidbody::MovePosition(const glm::vec3& world) {
    transform().SetPosition(world);
}
void Rigidbody::OnEnable() {
    object().engine().physics().Register(this);
}
void Rigidbody::OnDisable() {
    object().engine().physics().Unregister(this);
}

PhysicsWorld::PhysicsWorld() {
    colliders_.reserve(512);
    previous_.reserve(64);
    current_.reserve(64);
    begun_.reserve(64);
    moving_.reserve(16);
    bodies_.reserve(16);
}

void PhysicsWorld::Register(Collider* c) {
    colliders_.push_back(c);
}

void PhysicsWorld::Unregister(Collider* c) {
    std::erase(colliders_, c);
}

void PhysicsWorld::Register(Rigidbody* b) {
    bodies_.push_back(b);
}

void PhysicsWorld::Unregister(Rigidbody* b) {
    std::erase(bodies_, b);
}

// The search starts at the object itself and climbs, so one body on a parent covers the colliders
// of its whole subtree.
bool PhysicsWorld::HasBody(const SceneObject& o) const {
    for (const SceneObject* p = &o; p; p = p->parent())
        for (const Rigidbody* b : bodies_)
            if (&b->object() == p) return true;
    return false;
}

// `direction` may have any length but zero; it is normalised here, so `length` and the hit
// distance are in world units. `hit` is written only when the result is true.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                           uint32_t mask, RaycastHit& hit) const {
    const float len = glm::length(direction);
    if (len <= 0.0f) return false;
    const glm::vec3 d = direction / len;
    bool found = false;
    // Also the starting `tmax` for each box, so after a hit at 4 a box entered at 6 already counts
    // as a miss.
    float best = length;
    for (Collider* c : colliders_) {
        if (!(mask & LayerBit(c->object().layer()))) continue;
        glm::vec3 lo, hi;
        c->WorldBounds(lo, hi);
        // Slab test.
        float tmin = 0.0f, tmax = best;
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            // The ray runs parallel to these two planes: dividing could give infinity or NaN, so
            // it is enough to ask whether the origin lies between them.
            if (std::abs(d[a]) < 1e-12f) {
                if (origin[a] < lo[a] || origin[a] > hi[a]) miss = true;
                continue;
            }
            float t1 = (lo[a] - origin[a]) / d[a];
            float t2 = (hi[a] - origin[a]) / d[a];
            // A ray going down the axis meets the high plane first. From 5 towards a box from 2 to
            // 3, t1 = 3 and t2 = 2 are swapped.
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) miss = true;
        }
        if (miss) continue;
        // An origin inside a box hits it at distance 0. On a tie the collider registered first
        // stays.
        if (!found || tmin < best) {
            found = true;
            best = tmin;
            hit.collider = c;
            hit.distance = tmin;
            hit.point = origin + d * tmin;
        }
    }
    return found;
}

void PhysicsWorld::DispatchContacts() {
    current_.clear();
    moving_.clear();
    // Without a body no pair is tested, and the empty result still replaces the previous contacts
    // below.
    if (!bodies_.empty())
        for (Collider* c : colliders_)
            if (HasBody(c->object())) moving_.push_back(c);
    for (Collider* a : moving_) {
        glm::vec3 alo, ahi;
        a->WorldBounds(alo, ahi);
        for (Collider* b : colliders_) {
            if (a == b || (!a->isTrigger && !b->isTrigger)) continue;
            const bool bMoving = std::find(moving_.begin(), moving_.end(), b) != moving_.end();
            // A pair of two moving colliders is seen from both sides; keep it once.
            if (bMoving && (b->slot() < a->slot() || &a->object().root() == &b->object().root()))
                continue;
            glm::vec3 blo, bhi;
            b->WorldBounds(blo, bhi);
            // The comparisons are strict, so boxes whose faces just touch count as overlapping.
            if (alo.x > bhi.x || ahi.x < blo.x || alo.y > bhi.y || ahi.y < blo.y || alo.z > bhi.z ||
                ahi.z < blo.z)
                continue;
            // The lower slot goes first, so a pair has one form whichever side moved, and can be
            // matched with the previous pass.
            Contact k = a->slot() < b->slot()
                            ? Contact{a->slot(), b->slot(), a->generation(), b->generation()}
                            : Contact{b->slot(), a->slot(), b->generation(), a->generation()};
            current_.push_back(k);
        }
    }
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
    begun_.clear();
    // Both ranges must be sorted; `previous_` is, being an earlier `current_`. With (1,2) before
    // and (1,2), (1,5) now, only (1,5) has begun.
    std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                        std::back_inserter(begun_));
    previous_.swap(current_);

    // Handlers may turn objects off or destroy them: resolve both sides before each delivery.
    for (const Contact& k : begun_) {
        auto* a = static_cast<Collider*>(Context().registry().Resolve(k.a, k.ga));
        auto* b = static_cast<Collider*>(Context().registry().Resolve(k.b, k.gb));
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        SceneObject& oa = a->object();
        SceneObject& ob = b->object();
        // Loops by index and reads the size again each time, since a handler may add components
        // and move the vector's storage.
        for (size_t i = 0; i < oa.components().size(); ++i)
            if (oa.components()[i]->isActiveAndEnabled()) oa.components()[i]->OnTriggerBegin(*b);
        // The handlers on the first object have just run and may have turned this collider off.
        if (!b->isActiveAndEnabled()) continue;
        for (size_t i = 0; i < ob.components().size(); ++i)
            if (ob.components()[i]->isActiveAndEnabled()) ob.components()[i]->OnTriggerBegin(*a);
    }
}

namespace Physics {
Collider* Raycast(const glm::vec3& origin, const glm::vec3& direction, float length, uint32_t mask,
                  RaycastHit* hit) {
    RaycastHit h;
    if (!Engine::Current().physics().Raycast(origin, direction, length, mask, h)) return nullptr;
    if (hit) *hit = h;
    return h.collider;
}
}  // namespace Physics

}  // namespace vx
