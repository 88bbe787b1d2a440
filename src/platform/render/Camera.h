#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "render/Color.h"

namespace vx {

// A perspective camera looking along its object's forward axis (+z).
class Camera : public ComponentOf<Camera> {
  public:
    Color backgroundColor{0.2f, 0.3f, 0.5f, 1};
    // A soft horizon: up the top `horizonHeight` share of the view the background blends towards
    // `horizonColor`, reaching its alpha at the top edge; pixels that something in the scene
    // covers are not filled. Alpha 0 leaves the background one flat colour.
    Color horizonColor{1, 1, 1, 0};
    float horizonHeight = 0.5f;
    float fieldOfView = 60;  // vertical, degrees
    // On a screen narrower than this aspect (width / height) the view keeps the width it has at
    // this aspect and reaches further down instead: a taller phone sees all that the reference
    // one sees, as large, and more of the world below it. That view's top edge sits at the top
    // of the screen's safe area, as the UI's top elements do, as far as the extra height allows.
    // 0 keeps `fieldOfView` at every aspect, centred.
    float widthKeptBelowAspect = 0;
    float nearClip = 0.3f;
    float farClip = 1000;
    bool isMain = true;  // the first enabled main camera is Camera::main()

    // The engine context's main camera: the first main camera enabled, else the first camera
    // found in the scene; null with no engine alive.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;

    glm::mat4 view() const;
    // `topInset` is the share of the screen's height above its safe area (a notch).
    glm::mat4 projection(float aspect, float topInset = 0) const;
    // The vertical field of view used at `aspect`, top to bottom, in degrees.
    float VerticalFieldOfView(float aspect) const;
    // The share of the current game area's height above its safe area.
    static float TopInsetShare();
    // A screen point (pixels from bottom-left, z = distance from the camera) to the world.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
};

}  // namespace vx
