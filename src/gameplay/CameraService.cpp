#include "gameplay/CameraService.h"

#include <algorithm>

#include <glm/common.hpp>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "gameplay/GlobalData.h"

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
    const float f = std::clamp(vx::Time::deltaTime() / 0.4f, 0.0f, 1.0f);
    cam.SetLocalPosition(glm::mix(cam.localPosition(), p, f));
}

void CameraService::OnAfterUpdate() {
    if (GlobalData::isGameOver || !target) return;
    const glm::vec3 t = target->transform().position();
    transform().SetPosition(glm::vec3(0, t.y, t.z));
}
