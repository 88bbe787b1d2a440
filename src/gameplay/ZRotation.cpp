/*
 * Scales the turn by frame time, keeping the spin independent of frame rate.
 */
#include "gameplay/ZRotation.h"

#include "core/Time.h"
#include "core/Transform.h"

void ZRotation::OnFrame() {
    transform().Rotate(glm::vec3(0, 0, 1), rotationSpeed * vx::Time::deltaTime(), vx::Space::Self);
}
