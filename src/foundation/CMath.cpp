/*
 * Works out signed angles between vectors and simple percentages.
 */
#include "foundation/CMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

float CMath::GetAngle(glm::vec3 angle1, glm::vec3 angel2) {
    const float denominator = std::sqrt(glm::dot(angle1, angle1) * glm::dot(angel2, angel2));
    float degrees = 0;
    // A zero vector has no direction; its angle to anything counts as 0.
    if (denominator >= 1e-15f) {
        // Rounding can push the quotient just past 1, where acos would return NaN.
        const float cosine = std::clamp(glm::dot(angle1, angel2) / denominator, -1.0f, 1.0f);
        degrees = std::acos(cosine) * 57.29578f;
    }
    return glm::cross(angle1, angel2).y < 0 ? -degrees : degrees;
}

float CMath::GetPercentage(float number) {
    return 100.0f / number;
}

int CMath::GetPercentage(int value, int percentageValue) {
    // Multiplying first keeps the fraction: 15 percent of 50 is 750 / 100 = 7, while 50 / 100
    // would already be 0.
    return value * percentageValue / 100;
}
