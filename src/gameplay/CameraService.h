#pragma once

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/SceneObject.h"
#include "foundation/GameStatic.h"
#include "render/Camera.h"
#include "render/Light.h"

// The camera rig: it follows the cube forward and up until the run ends, while the camera inside
// it eases between the home and the play position.
class CameraService : public vx::ComponentOf<CameraService> {
  public:
    static inline GameStatic<vx::Handle<CameraService>> Instance;
    // The camera the colour themes tint.
    static inline GameStatic<vx::Handle<vx::Camera>> mainCamera;

    vx::Handle<vx::SceneObject> target;  // the player
    glm::vec3 initialPosition{0};
    glm::vec3 gamePlayPosition{0};
    vx::Handle<vx::Light> directionalLight;

    void OnWake() override;
    // Each frame the camera covers frame time / 0.4 of the remaining way to its position.
    void OnFrame() override;
    void OnAfterUpdate() override;

    // A knock: for `seconds` of scaled time the camera swings about the place the easing gives
    // it, by up to `strength` units and fading out; then it stands exactly where the easing alone
    // would have put it. A new shake replaces one under way.
    void Shake(float strength, float seconds);
    bool isShaking() const { return shakeTime_ < shakeLength_; }

  private:
    float shakeStrength_ = 0, shakeLength_ = 0, shakeTime_ = 0;
    // Where the easing has the camera while a shake moves it off that place.
    glm::vec3 rest_{0};
    bool shaken_ = false;
};
