#pragma once

#include <glm/vec3.hpp>

#include "core/Sequence.h"

// Shared values. The waits are single objects in scaled time that many sequences may await.
struct PV {
    static inline const glm::vec3 v_0_0_0{0, 0, 0};
    static inline const glm::vec3 v_1_1_1{1, 1, 1};
    static inline const glm::vec3 v_0_m1_0{0, -1, 0};
    static inline const glm::vec3 v_m10_0_0{-10, 0, 0};
    static inline const glm::vec3 v_3p91_0_0{3.91f, 0, 0};
    static inline const glm::vec3 v_0_m30_0{0, -30, 0};
    static inline const glm::vec3 v_0_m450_0{0, -450, 0};
    static inline const glm::vec3 v_0_360_0{0, 360, 0};
    static inline const glm::vec3 v_0_m400_0{0, -400, 0};
    static inline const vx::WaitSeconds wait_1s{1.0f};
    static inline const vx::WaitSeconds wait_p25s{0.25f};
    static inline const vx::WaitSeconds wait_p15s{0.15f};
};
