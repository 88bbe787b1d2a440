#include "foundation/Actions.h"

#include <cmath>

#include "core/Time.h"
#include "core/Transform.h"
#include "foundation/SimplexNoise.h"
#include "render/SpriteRenderer.h"
#include "sys/Random.h"
#include "ui/Graphic.h"

namespace {

float Clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

// a + (b - a) t with t clamped to [0, 1]. At t = 1 it is b itself, bit for bit: a + (b - a) may
// round off, and form A promises to land exactly on its target.
template <class V>
V Lerp(const V& a, const V& b, float t) {
    if (t >= 1) return b;
    return a + (b - a) * Clamp01(t);
}

glm::quat Slerp(const glm::quat& p, const glm::quat& q, float t) {
    if (t >= 1) return q;
    return glm::slerp(p, q, Clamp01(t));
}

// How much of a routine one frame covers. A zero duration is over after the first frame that
// takes any time; a frozen frame (time scale 0) covers nothing, so nothing divides 0 by 0. The
// easing routines take t of what is left each frame, so a frozen frame must skip that step
// rather than take t again: a pause would otherwise keep them creeping on.
float Share(float frameTime, float duration) {
    if (duration > 0) return frameTime / duration;
    return frameTime > 0 ? 1.0f : 0.0f;
}

vx::Handle<vx::SpriteRenderer> SpriteOf(const Actions::Obj& obj) {
    return obj ? obj->GetComponent<vx::SpriteRenderer>() : nullptr;
}

// The rotation whose forward (+z) axis points along `forward`, rolled so that its up axis leans
// towards `up`; the identity for a zero direction.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 u = up;
    if (glm::length(glm::cross(u, f)) < 1e-6f)
        u = std::abs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 r = glm::normalize(glm::cross(u, f));
    return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

// Form B alpha fade of a UI colour: r, g and b are read fresh each frame, so a recolour made
// meanwhile by someone else survives.
vx::Sequence FadingGraphic(vx::Handle<vx::Graphic> g, float aValue, float duration) {
    if (!g) co_return;
    const float a0 = g->color.a;
    float t = 0;
    for (;;) {
        g->color.a = Lerp(a0, aValue, t);
        co_await vx::NextFrame{};
        t += Share(vx::Time::deltaTime(), duration);
        if (t >= 1 || !g) co_return;
    }
}

// Form A move of the local position; `frameTime` is where each frame's share comes from.
vx::Sequence Moving(Actions::Obj obj, glm::vec3 position, float duration, float (*frameTime)()) {
    if (!obj) co_return;
    const glm::vec3 start = obj->transform().localPosition();
    float t = 0;
    do {
        t += Share(frameTime(), duration);
        obj->transform().SetLocalPosition(Lerp(start, position, t));
        co_await vx::NextFrame{};
    } while (t < 1 && obj);
}

}  // namespace

vx::Sequence Actions::Move(Obj obj, glm::vec3 position, float duration) {
    return Moving(obj, position, duration, &vx::Time::deltaTime);
}

vx::Sequence Actions::MoveWithFixedTime(Obj obj, glm::vec3 position, float duration) {
    return Moving(obj, position, duration, &vx::Time::fixedDeltaTime);
}

vx::Sequence Actions::Move2(Obj obj, glm::vec3 position, float duration) {
    float t = 0;
    do {
        if (!obj) co_return;
        const float share = Share(vx::Time::deltaTime(), duration);
        t += share;
        vx::Transform& tr = obj->transform();
        if (share > 0) tr.SetLocalPosition(Lerp(tr.localPosition(), position, t));
        co_await vx::NextFrame{};
    } while (t < 1);
}

vx::Sequence Actions::MoveRigidBody(vx::Handle<vx::Rigidbody> rb, glm::vec3 position,
                                    float duration) {
    if (!rb) co_return;
    const glm::vec3 start = rb->transform().localPosition();
    float t = 0;
    do {
        t += Share(vx::Time::deltaTime(), duration);
        rb->MovePosition(Lerp(start, position, t));
        co_await vx::NextFrame{};
    } while (t < 1 && rb);
}

vx::Sequence Actions::FadeTo(Obj obj, float aValue, float aTime) {
    const vx::Handle<vx::SpriteRenderer> sprite = SpriteOf(obj);
    if (!sprite) co_return;
    const vx::Color c0 = sprite->color;
    float t = 0;
    do {
        t += Share(vx::Time::deltaTime(), aTime);
        sprite->color = vx::Color(c0.r, c0.g, c0.b, Lerp(c0.a, aValue, t));
        co_await vx::NextFrame{};
    } while (t < 1 && sprite);
}

vx::Sequence Actions::FadeTo(vx::Handle<vx::ParticleSystem> obj, float aValue, float aTime) {
    if (!obj) co_return;
    const float a0 = obj->startColor.a;
    float t = 0;
    for (;;) {
        obj->startColor = vx::Color(1, 1, 1, Lerp(a0, aValue, t));
        co_await vx::NextFrame{};
        t += Share(vx::Time::deltaTime(), aTime);
        if (t >= 1 || !obj) co_return;
    }
}

vx::Sequence Actions::FadeTo(vx::Handle<vx::Text> text, float aValue, float duration) {
    return FadingGraphic(text.get(), aValue, duration);
}

vx::Sequence Actions::FadeTo(vx::Handle<vx::Image> image, float aValue, float duration) {
    return FadingGraphic(image.get(), aValue, duration);
}

vx::Sequence Actions::ZoomTo(Obj obj, glm::vec3 scale, float duration) {
    if (!obj) co_return;
    const glm::vec3 start = obj->transform().localScale();
    float t = 0;
    do {
        t += Share(vx::Time::deltaTime(), duration);
        obj->transform().SetLocalScale(Lerp(start, scale, t));
        co_await vx::NextFrame{};
    } while (t < 1 && obj);
}

vx::Sequence Actions::ChangeColor(vx::Handle<vx::Image> g, vx::Color targetColor, float duration) {
    float t = 0;
    do {
        if (!g) co_return;
        const float share = Share(vx::Time::deltaTime(), duration);
        t += share;
        if (share > 0) g->color = Lerp(g->color, targetColor, t);
        co_await vx::NextFrame{};
    } while (t < 1);
}

vx::Sequence Actions::ChangeColor(Obj obj, vx::Color targetColor, float aTime) {
    const vx::Handle<vx::SpriteRenderer> sprite = SpriteOf(obj);
    float t = 0, share = 1;
    for (;;) {
        if (!sprite) co_return;
        if (share > 0) sprite->color = Lerp(sprite->color, targetColor, t);
        co_await vx::NextFrame{};
        share = Share(vx::Time::deltaTime(), aTime);
        t += share;
        if (t >= 1) co_return;
    }
}

vx::Sequence Actions::RotateTo(Obj obj, glm::vec3 target, float duration) {
    const glm::quat to = vx::EulerToQuat(target);
    float t = 0;
    do {
        if (!obj) co_return;
        const float share = Share(vx::Time::deltaTime(), duration);
        t += share;
        vx::Transform& tr = obj->transform();
        if (share > 0) tr.SetLocalRotation(Slerp(tr.localRotation(), to, t));
        co_await vx::NextFrame{};
    } while (t < 1);
}

vx::Sequence Actions::RotateTo(Obj obj, glm::quat target, float duration) {
    if (!obj) co_return;
    const glm::quat start = obj->transform().rotation();
    float t = 0;
    do {
        t += Share(vx::Time::deltaTime(), duration);
        obj->transform().SetRotation(Slerp(start, target, t));
        co_await vx::NextFrame{};
    } while (t < 1 && obj);
}

vx::Sequence Actions::RotateBy(Obj obj, glm::vec3 target, float duration) {
    if (!obj) co_return;
    const glm::quat start = obj->transform().rotation();
    // The angles are added to the start quaternion's x, y and z, not to its Euler angles; the
    // result is only a turn "by" `target` from the identity.
    const glm::quat to =
        vx::EulerToQuat(glm::vec3(start.x + target.x, start.y + target.y, start.z + target.z));
    float t = 0;
    do {
        t += Share(vx::Time::deltaTime(), duration);
        obj->transform().SetRotation(Slerp(start, to, t));
        co_await vx::NextFrame{};
    } while (t < 1 && obj);
}

vx::Sequence Actions::RotateAlways(Obj g, glm::vec3 rotateDirection, float speed) {
    while (g) {
        g->transform().Rotate(rotateDirection, speed * vx::Time::deltaTime(), vx::Space::Self);
        co_await vx::NextFrame{};
    }
}

vx::Sequence Actions::DoShake(Obj g, float duration, float magnitude, float shakingSpeed) {
    if (!g) co_return;
    float elapsed = 0;
    const glm::vec3 p0 = g->transform().localPosition();
    const float r = vx::Random::Range(-1000.0f, 1000.0f);
    while (elapsed < duration) {
        elapsed += vx::Time::deltaTime();
        const float f = elapsed / duration;
        // Full strength for the first half, then down to nothing at the end.
        const float damper = 1.0f - Clamp01(2.0f * f - 1.0f);
        const float s = r + shakingSpeed * f;
        const float x = (2.0f * SimplexNoise::Noise01(s, 0, 0) - 1.0f) * magnitude * damper;
        const float y = (2.0f * SimplexNoise::Noise01(0, s, 0) - 1.0f) * magnitude * damper;
        // The shake moves about 0 in x and y, not about where the object stood.
        g->transform().SetLocalPosition(glm::vec3(x, y, p0.z));
        co_await vx::NextFrame{};
        if (!g) co_return;
    }
    // The way back is the duration itself taken as a fraction: only a shake of a second or more
    // lands on the start position.
    vx::Transform& tr = g->transform();
    tr.SetLocalPosition(Lerp(tr.localPosition(), p0, duration));
    co_await vx::NextFrame{};
}

void Actions::RotateAgainstTarget(Obj obj, Obj target) {
    if (!obj || !target) return;
    vx::Transform& tr = obj->transform();
    // The world positions are added, not subtracted.
    const glm::vec3 d = tr.position() + target->transform().position();
    const glm::quat q = LookRotation(d, glm::vec3(0, 0, 1));
    // Only the turn about z is kept.
    glm::quat aboutZ(q.w, 0, 0, q.z);
    const float length = glm::length(aboutZ);
    if (length < 1e-6f) return;
    aboutZ /= length;
    tr.SetRotation(Slerp(tr.rotation(), aboutZ, vx::Time::deltaTime() * 8.0f));
}
