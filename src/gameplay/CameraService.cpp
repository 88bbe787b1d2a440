#include "gameplay/CameraService.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "gameplay/GlobalData.h"

namespace {
// Closer than this to its place (world units, far below a pixel), the camera is on it.
constexpr float kArrived = 1e-4f;
}  // namespace

void CameraService::OnWake() {
    if (Instance) return;
    Instance = this;
    // At a scene load parents wake before their children are active, so the camera inside the
    // rig is not yet the engine's main camera.
    vx::Camera* cam = vx::Camera::main();
    mainCamera = cam ? cam : object().GetComponentInChildren<vx::Camera>();
}

void CameraService::OnFrame() {
    if (!mainCamera) return;
    const glm::vec3& p = GlobalData::isInGamePlay ? gamePlayPosition : initialPosition;
    vx::Transform& cam = mainCamera->transform();
    const float dt = vx::Time::deltaTime();
    const float f = std::clamp(dt / 0.4f, 0.0f, 1.0f);
    // The shake rides on the eased place and never feeds back into it.
    glm::vec3 rest = glm::mix(shaken_ ? rest_ : cam.localPosition(), p, f);
    // Rounding keeps a mix from landing on its end exactly: an arrived camera would wobble by a
    // last bit every frame and a standing picture would never stand.
    if (glm::all(glm::lessThanEqual(glm::abs(rest - p), glm::vec3(kArrived)))) rest = p;
    shaken_ = false;
    if (isShaking()) shakeTime_ += dt;
    if (!isShaking()) {
        cam.SetLocalPosition(rest);
        return;
    }
    // Two swings of unrelated rates, sideways and up, fading as the square of the time left.
    const float t = shakeTime_, left = 1 - t / shakeLength_;
    const glm::vec3 swing(std::sin(t * 97.0f), 0.7f * std::sin(t * 131.0f + 1.3f), 0);
    rest_ = rest;
    shaken_ = true;
    cam.SetLocalPosition(rest + swing * (shakeStrength_ * left * left));
}

void CameraService::Shake(float strength, float seconds) {
    shakeStrength_ = strength;
    shakeLength_ = std::max(0.0f, seconds);
    shakeTime_ = 0;
}

void CameraService::OnAfterUpdate() {
    if (GlobalData::isGameOver || !target) return;
    const glm::vec3 t = target->transform().position();
    transform().SetPosition(glm::vec3(0, t.y, t.z));
}
