#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/Component.h"

// Usage statistics: screen views by name. The names are constants of this class; the game
// sends nothing else.
class AnalyticsService : public vx::ComponentOf<AnalyticsService> {
  public:
    static inline const std::string MENU_SCENE = "Vexlor - Menu";
    static inline const std::string GAME_PLAY_SCENE = "Vexlor - Game Play";
    static inline const std::string PAUSE_SCENE = "Vexlor - Pause";
    static inline const std::string GAME_OVER_SCENE = "Vexlor - Game Over";
    static inline const std::string PURCHASE_SCENE = "Vexlor - Purchase Scene";
    static inline const std::string REVIVIAL_SCENE = "Vexlor - Revival Game Play";
    static inline const std::string GAME_NAME = "Vexlor";

    // The screen views sent in this process, oldest first; only the latest kMaxKept are kept.
    static constexpr size_t kMaxKept = 64;
    static inline std::vector<std::string> reports;

    // Fire and forget.
    static void Report(const std::string& sceneName);
};
