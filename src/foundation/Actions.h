#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/Handle.h"
#include "core/Physics.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "render/Color.h"
#include "render/ParticleSystem.h"
#include "ui/Image.h"
#include "ui/Text.h"

// Tween routines. Each builds a frame-stepped sequence that the caller starts on a host of its
// choice (host->Start(Actions::Move(...))) and may await. Frame time is scaled unless named
// otherwise, so at time scale 0 they stand still. A routine whose target object is gone ends.
//
// Form A applies, then tests on resumption: the first frame already moves, the last applied
// value is exactly the target, and the sequence ends one frame after that.
// Form B tests before applying: it applies the value for t = 0 first and ends without applying
// once t reaches 1, so it never lands exactly on its target.
struct Actions {
    using Obj = vx::Handle<vx::SceneObject>;

    static vx::Sequence Move(Obj obj, glm::vec3 position, float duration);               // A
    static vx::Sequence MoveWithFixedTime(Obj obj, glm::vec3 position, float duration);  // A
    static vx::Sequence Move2(Obj obj, glm::vec3 position, float duration);              // A
    static vx::Sequence MoveRigidBody(vx::Handle<vx::Rigidbody> rb, glm::vec3 position,
                                      float duration);  // A

    static vx::Sequence FadeTo(Obj obj, float aValue, float aTime);  // sprite colour, A
    static vx::Sequence FadeTo(vx::Handle<vx::ParticleSystem> obj, float aValue,
                               float aTime);  // start colour, B
    static vx::Sequence FadeTo(vx::Handle<vx::Text> text, float aValue, float duration);    // B
    static vx::Sequence FadeTo(vx::Handle<vx::Image> image, float aValue, float duration);  // B

    static vx::Sequence ZoomTo(Obj obj, glm::vec3 scale, float duration);  // A
    static vx::Sequence ChangeColor(vx::Handle<vx::Image> g, vx::Color targetColor,
                                    float duration);                               // A
    static vx::Sequence ChangeColor(Obj obj, vx::Color targetColor, float aTime);  // sprite, B

    static vx::Sequence RotateTo(Obj obj, glm::vec3 target, float duration);  // local, angles, A
    static vx::Sequence RotateTo(Obj obj, glm::quat target, float duration);  // world, A
    static vx::Sequence RotateBy(Obj obj, glm::vec3 target, float duration);  // world, A
    static vx::Sequence RotateAlways(Obj g, glm::vec3 rotateDirection, float speed);  // endless
    static vx::Sequence DoShake(Obj g, float duration, float magnitude, float shakingSpeed);
    // One step, no sequence.
    static void RotateAgainstTarget(Obj obj, Obj target);
};
