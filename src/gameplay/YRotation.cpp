/*
 * Scales the turn by frame time: 20 gives a full circle in 18 seconds.
 */
#include "gameplay/YRotation.h"

#include "core/Time.h"
#include "core/Transform.h"

void YRotation::OnFrame() {
    transform().Rotate(glm::vec3(0, 1, 0), rotationSpeed * vx::Time::deltaTime(), vx::Space::Self);
}
