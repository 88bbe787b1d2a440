#pragma once

#include <string>

#include "core/Component.h"

// Usage statistics: screen views by name through the scene's screen tracker (none without it),
// and user-action events sent as custom events without parameters to the engine's analytics.
// The names are constants of this class; the game sends nothing else.
class AnalyticsService : public vx::ComponentOf<AnalyticsService> {
  public:
    static inline const std::string MENU_SCENE = "Vexlor - Menu";
    static inline const std::string GAME_PLAY_SCENE = "Vexlor - Game Play";
    static inline const std::string PAUSE_SCENE = "Vexlor - Pause";
    static inline const std::string GAME_OVER_SCENE = "Vexlor - Game Over";
    static inline const std::string PURCHASE_SCENE = "Vexlor - Purchase Scene";
    static inline const std::string REVIVIAL_SCENE = "Vexlor - Revival Game Play";
    static inline const std::string GAME_NAME = "Vexlor";

    static inline const std::string UA_COIN_VIDEO_OFFERED = "COIN_VIDEO_OFFERED";
    static inline const std::string UA_COIN_VIDEO_TAKEN = "COIN_VIDEO_TAKEN";
    static inline const std::string UA_FREE_GIFT_OFFERED = "FREE_GIFT_OFFERED";
    static inline const std::string UA_FREE_GIFT_TAKEN = "FREE_GIFT_TAKEN";
    static inline const std::string UA_CHARACTER_UNLOCK_OFFERED = "CHARACTER_UNLOCK_OFFERED";
    static inline const std::string UA_CHARACTER_UNLOCK_OFFER_TAKEN =
        "CHARACTER_UNLOCK_OFFER_TAKEN";
    // The page-like button and the share button are not told apart in the statistics.
    static inline const std::string UA_FB_BUTTON_OFFERED = "SHARE_BUTTON_OFFERED";
    static inline const std::string UA_FB_BUTTON_CLICKED = "SHARE_BUTTON_CLICKED";
    static inline const std::string UA_SHARE_BUTTON_CLICKED = "SHARE_BUTTON_CLICKED";
    static inline const std::string UA_RATE_CLICKED = "RATE_CLICKED";
    static inline const std::string UA_RATE_OFFERED = "RATE_OFFERED";
    static inline const std::string UA_CHARACTED_PURCHASED = "CHARACTED_PURCHASED";

    // Fire and forget.
    static void Report(const std::string& sceneName);
    static void ReprotToUA(const std::string& eventName);
};
