#pragma once

#include <cstdint>

namespace vx {

// The clock of the frame loop. Scaled values stop while the time scale is 0.
struct TimeState {
    float deltaTime = 0;          // scaled frame time
    float unscaledDeltaTime = 0;  // real frame time after the long-frame clamp
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame counts as this long
    int targetFrameRate = 60;
    double time = 0;  // scaled seconds since start
    double unscaledTime = 0;
    uint64_t frameCount = 0;
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
int targetFrameRate();
void SetTargetFrameRate(int fps);
double time();
uint64_t frameCount();
}  // namespace Time

}  // namespace vx
