/*
 * Casts a ray each frame from the pointer's place on the camera along the button's own forward
 * axis, then turns the hit and the pointer's press or release into a tint and onClick calls.
 */
#include "gameplay/ButtonSprite.h"

#include "core/Input.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"

namespace {
// Every layer but 2, the layer that ray casts ignore by convention.
constexpr uint32_t kDefaultRaycastLayers = ~vx::LayerBit(2);
constexpr float kRayLength = 100;
}  // namespace

void ButtonSprite::OnFirstFrame() {
    cam = vx::Camera::main();
}

void ButtonSprite::OnFrame() {
    vx::Collider* hit = nullptr;
    if (cam) {
        // The point under the pointer on the camera's near plane.
        const glm::vec2 pointer = vx::Input::PointerPosition();
        const glm::vec3 origin = cam->ScreenToWorldPoint(glm::vec3(pointer, cam->nearClip));
        hit =
            vx::Physics::Raycast(origin, transform().forward(), kRayLength, kDefaultRaycastLayers);
    }
    const bool overButton = hit && boxCollider == hit;

    if (vx::Input::PointerPressed() && overButton) isHovered = true;
    // Only the release is tested, so a press begun elsewhere and released here also calls the
    // listeners.
    if (vx::Input::PointerReleased() && overButton) {
        isHovered = false;
        for (const auto& listener : onClick)
            if (listener) listener();
    }

    const vx::Color* target = &normalColor;
    if (isHovered) {
        // Leaving the box ends the hover from the next frame on; coming back needs a new press.
        if (!overButton) isHovered = false;
        target = &hoverColor;
    }
    if (targetGraphic)
        targetGraphic->color =
            vx::LerpColor(targetGraphic->color, *target, vx::Time::deltaTime() / fadeDuration);
}
