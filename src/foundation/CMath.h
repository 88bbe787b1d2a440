#pragma once

#include <glm/vec3.hpp>

// Angle and percentage arithmetic.
class CMath {
  public:
    // The unsigned angle between the vectors in degrees, negated when the y component of
    // angle1 x angel2 is negative (a turn about +y read as clockwise from above).
    static float GetAngle(glm::vec3 angle1, glm::vec3 angel2);
    // 100 / number.
    static float GetPercentage(float number);
    // percentageValue percent of value, truncated toward zero.
    static int GetPercentage(int value, int percentageValue);
};
