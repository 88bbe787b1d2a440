#pragma once

#include "foundation/GameStatic.h"

// The game-state flags. They live for the whole program; only GameManager's operations change
// them (isInPause is left alone by a reset).
struct GlobalData {
    static inline GameStatic<bool> isInGamePlay = false;
    static inline GameStatic<bool> isToStartTap = false;
    static inline GameStatic<bool> isToSwitch = false;
    static inline GameStatic<bool> isGameOver = false;
    static inline GameStatic<bool> isInPause = false;
};
