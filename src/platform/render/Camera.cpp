#include "render/Camera.h"

#include <algorithm>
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

namespace {

// The view's edges as tangents of their angles from the view axis, at `aspect`; only the
// bottom and top count where the view is centred.
struct ViewEdges {
    float left, right, bottom, top;
};

ViewEdges EdgesOf(const Camera& c, float aspect, float topInset) {
    const float up = std::tan(glm::radians(c.fieldOfView) * 0.5f);
    if (!(aspect > 0) || !(aspect < c.widthKeptBelowAspect)) return {-up, up, -up, up};
    // The reference view's width, over a taller screen; its top goes down by the inset, as far
    // as the height it has to spare.
    const float side = up * c.widthKeptBelowAspect;
    const float height = 2.0f * side / aspect;
    const float inset = std::clamp(std::isfinite(topInset) ? topInset : 0.0f, 0.0f, 1.0f);
    const float top = up + std::min(inset * height, height - 2.0f * up);
    return {-side, side, top - height, top};
}

}  // namespace

float Camera::VerticalFieldOfView(float aspect) const {
    const ViewEdges e = EdgesOf(*this, aspect, 0);
    return glm::degrees(std::atan(e.top) - std::atan(e.bottom));
}

float Camera::TopInsetShare() {
    const float h = static_cast<float>(Screen::height());
    return h > 0 ? Context().safeAreaInsets().top / h : 0.0f;
}

glm::mat4 Camera::projection(float aspect, float topInset) const {
    if (!(aspect > 0) || !(aspect < widthKeptBelowAspect))
        return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
    // The centred view's depth terms; x and y map the off-centre edges to -1..1, the third
    // column shifting them by where the view's middle lies, per unit of depth.
    const ViewEdges e = EdgesOf(*this, aspect, topInset);
    glm::mat4 m = glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
    m[0][0] = 2.0f / (e.right - e.left);
    m[1][1] = 2.0f / (e.top - e.bottom);
    m[2][0] = -(e.right + e.left) / (e.right - e.left);
    m[2][1] = -(e.top + e.bottom) / (e.top - e.bottom);
    return m;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const glm::mat4 inv = glm::inverse(projection(w / h, TopInsetShare()) * view());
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
    const glm::vec4 clip = projection(w / h, TopInsetShare()) * view() * glm::vec4(world, 1);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1) * 0.5f * w, (ndc.y + 1) * 0.5f * h, clip.w};
}

}  // namespace vx
