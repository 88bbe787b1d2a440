/*
 * Moves alpha by fadeSpeed each second and holds it within 0 to 1; at 0.8 a full fade takes 1.25
 * s.
 */
#include "gameplay/Fading.h"

#include <algorithm>

#include "core/Time.h"

void Fading::OnFrame() {
    alpha += fadeSpeed * static_cast<float>(fadeDir) * vx::Time::deltaTime();
    alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void Fading::OnSceneLoaded() {
    fadeDir = -1;
}

float Fading::BeginFade(int direction) {
    fadeDir = direction;
    return fadeSpeed;
}
