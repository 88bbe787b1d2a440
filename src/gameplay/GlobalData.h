#pragma once

// The game-state flags. They live for the whole program; only GameManager's operations change
// them (isInPause is left alone by a reset).
struct GlobalData {
    static inline bool isInGamePlay = false;
    static inline bool isToStartTap = false;
    static inline bool isToSwitch = false;
    static inline bool isGameOver = false;
    static inline bool isInPause = false;
};
