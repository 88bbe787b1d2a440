/*
 * Moves the content in two ways: OnDrag places it under the pointer while a drag lasts, and
 * OnAfterUpdate lets it glide once the drag is over. During a drag OnAfterUpdate only measures the
 * content's speed, and that measured velocity is what the glide starts from.
 */
#include "ui/ScrollRect.h"

#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "ui/RectLayout.h"
#include "ui/RectTransform.h"

namespace vx {

namespace {
constexpr float kStopSpeed = 1.0f;  // canvas units per second
}

bool ScrollRect::PointerInContentSpace(glm::vec2 screen, glm::vec2& out) const {
    if (!content) return false;
    // Measured in the parent's frame because the content's own frame moves with the drag and would
    // shift the reading.
    const SceneObject* parent = content->object().parent();
    RectFrame frame;
    if (!parent || !RectLayout::Resolve(*parent, frame)) return false;
    out = frame.FromScreen(screen);
    return true;
}

void ScrollRect::OnBeginDrag(glm::vec2 screen) {
    if (!content || !isActiveAndEnabled()) return;
    if (!PointerInContentSpace(screen, pointerStart_)) return;
    dragging_ = true;
    contentStart_ = content->anchoredPosition();
    // Catching gliding content stops it.
    velocity = {0, 0};
}

void ScrollRect::OnDrag(glm::vec2 screen) {
    if (!dragging_ || !content) return;
    glm::vec2 p;
    if (!PointerInContentSpace(screen, p)) return;
    glm::vec2 delta = p - pointerStart_;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Set from the start position plus the whole pointer offset, so small errors do not add up
    // from frame to frame.
    content->SetAnchoredPosition(contentStart_ + delta);
}

void ScrollRect::OnEndDrag() {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {0, 0};
    hasPrevious_ = false;
}

void ScrollRect::OnAfterUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    glm::vec2 position = content->anchoredPosition();
    if (!dragging_ && inertia && dt > 0) {
        // The power makes the slowdown independent of frame rate: at 0.135, a speed of 1000 falls
        // to 135 after one second, however many frames that takes. It never reaches zero by
        // itself, hence the cut at kStopSpeed.
        velocity *= std::pow(decelerationRate, dt);
        if (std::abs(velocity.x) < kStopSpeed) velocity.x = 0;
        if (std::abs(velocity.y) < kStopSpeed) velocity.y = 0;
        if (!horizontal) velocity.x = 0;
        if (!vertical) velocity.y = 0;
        if (velocity != glm::vec2(0)) {
            position += velocity * dt;
            content->SetAnchoredPosition(position);
        }
    } else if (!dragging_) {
        velocity = {0, 0};
    }
    if (dragging_ && inertia && dt > 0 && hasPrevious_) {
        // Smoothed, so that a drag that stops before the release does not fling.
        const glm::vec2 now = (position - previous_) / dt;
        // At 60 frames per second each update closes a sixth of the gap; from 0.1 s upward it
        // closes all of it.
        velocity += (now - velocity) * std::min(1.0f, dt * 10);
    }
    previous_ = position;
    hasPrevious_ = true;
}

}  // namespace vx
