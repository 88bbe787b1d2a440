#include "screens/SwipeGesture.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/Input.h"
#include "core/Time.h"

namespace {
// In double, so that a vector exactly on a cone's edge stays on the edge.
double AngleDegrees(glm::dvec2 a, glm::dvec2 b) {
    return std::acos(std::clamp(glm::dot(a, b), -1.0, 1.0)) * 57.29578;
}
}  // namespace

void SwipeGesture::OnFrame() {
    if (OnSwipe.empty()) return;
    if (vx::Input::PointerPressed()) {
        startPos = vx::Input::PointerPosition();
        startTime = static_cast<float>(vx::Time::time());
    } else if (vx::Input::PointerReleased()) {
        endPos = vx::Input::PointerPosition();
        const glm::vec2 swipeVector = endPos - startPos;
        const float velocity =
            glm::length(swipeVector) / (static_cast<float>(vx::Time::time()) - startTime);
        CheckForSwipe(velocity, swipeVector);
    }
}

void SwipeGesture::CheckForSwipe(float velocity, glm::vec2 swipeVector) {
    if (!(velocity > minVelocity)) return;
    if (!(glm::length(swipeVector) > minSwipeDistance)) return;
    const glm::dvec2 v = glm::normalize(glm::dvec2(swipeVector));
    const glm::dvec2 x(mXAxis), y(mYAxis);
    // 180 - (angle to an axis) is taken as the angle to the opposite axis, so that an exact
    // diagonal falls on the edge of every cone alike and is dropped.
    if (AngleDegrees(v, x) < angleRange) {
        OnSwipe.Raise("right", {0, 0, -90}, {0, 0, -90});
    } else if (AngleDegrees(v, -x) < angleRange) {
        OnSwipe.Raise("left", {0, 0, 90}, {0, 0, 90});
    } else if (AngleDegrees(v, y) < angleRange) {
        OnSwipe.Raise("up", {90, 0, 0}, {0, 0, 0});
    } else if (AngleDegrees(v, -y) < angleRange) {
        OnSwipe.Raise("down", {-90, 0, 0}, {0, 0, 180});
    }
}
