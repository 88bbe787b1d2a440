#include "render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/Engine.h"
#include "render/Screen.h"

namespace vx {

Camera* Camera::main() {
    Handle<Camera>& main = Context().mainCamera();
    if (!main && Engine::HasCurrent()) main = Engine::Current().FindComponent<Camera>();
    return main.get();
}

void Camera::OnEnable() {
    Handle<Camera>& main = Context().mainCamera();
    if (isMain && !main) main = this;
}

void Camera::OnDisable() {
    Handle<Camera>& main = Context().mainCamera();
    if (main == this) main = nullptr;
}

glm::mat4 Camera::view() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    // Left-handed: +z forward. Flip x so that +x stays on the right of the picture in GL's space.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

float Camera::VerticalFieldOfView(float aspect) const {
    if (!(aspect > 0) || !(aspect < widthKeptBelowAspect)) return fieldOfView;
    // The same half-width of view as at widthKeptBelowAspect, over a smaller aspect.
    const float halfWidth = std::tan(glm::radians(fieldOfView) * 0.5f) * widthKeptBelowAspect;
    return glm::degrees(2.0f * std::atan(halfWidth / aspect));
}

glm::mat4 Camera::projection(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView(aspect)), aspect, nearClip,
                                 farClip);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const glm::mat4 inv = glm::inverse(projection(w / h) * view());
    const glm::vec2 ndc{2.0f * s.x / w - 1.0f, 2.0f * s.y / h - 1.0f};
    glm::vec4 nearP = inv * glm::vec4(ndc, -1, 1);
    glm::vec4 farP = inv * glm::vec4(ndc, 1, 1);
    const glm::vec3 a = glm::vec3(nearP) / nearP.w, b = glm::vec3(farP) / farP.w;
    const glm::vec3 dir = glm::normalize(b - a);
    // The point at distance s.z along the camera's forward axis.
    const glm::vec3 eye = transform().position();
    const float along = glm::dot(dir, transform().forward());
    return eye + dir * (s.z / (along > 1e-6f ? along : 1.0f));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const glm::vec4 clip = projection(w / h) * view() * glm::vec4(world, 1);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f * w, (ndc.y + 1) * 0.5f * h, clip.w};
}

}  // namespace vx
