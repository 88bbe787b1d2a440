#pragma once

#include <string>

#include "foundation/GameStatic.h"

// Layer numbers, settings-store keys, and three build settings (filled from the build settings
// file when the program starts).
struct CONSTANT {
    static constexpr int LANE_LAYER_MASK = 8;
    static constexpr int OBSTACLE_LAYER_MASK = 9;
    static constexpr int CHECK_FOR_SCORE = 10;
    static constexpr const char* BEST_SCORE_KEY = "best_score_key";
    static constexpr const char* LAST_SCORE_KEY = "last_score_key";
    static inline GameStatic<std::string> LEADERBOARD_ID;
    static inline GameStatic<std::string> RATE_URL;
    static inline GameStatic<std::string> FB_PAGE;
};
