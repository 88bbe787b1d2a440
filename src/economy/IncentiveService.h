#pragma once

#include <string>

#include "core/Component.h"
#include "core/Handle.h"
#include "foundation/GameStatic.h"
#include "sys/Clock.h"

// Which offers the game-over screen shows, and the small persistent state behind them: when the
// free gift's clock last started, whether the first free gift was taken, whether the page-like
// button was used.
class IncentiveService : public vx::ComponentOf<IncentiveService> {
  public:
    static inline GameStatic<vx::Handle<IncentiveService>> Instance;

    static constexpr const char* DAILY_OFFER_TIME = "DAILY_OFFER_TIME";
    static constexpr const char* FIRST_TIME_OFFER = "FIRST_TIME_OFFER";
    static constexpr int MAX_HOURS_TO_SHOW_DAILY_OFFER = 24;
    static constexpr const char* IS_LIKED = "incentive_is_liked";

    void OnWake() override;

    // Hides the four offer boxes and shows (and reports) the ones due; nothing without a
    // game-over screen.
    void CheckOffer();
    // Stores the local time now as "year_month_day_hour_minute_second", without leading zeros.
    static void SaveCurrentTime(const std::string& key);
    static void SetFlagToFirstTimeOffer();
    static bool IsFBLiked();
    static void SetFlagToFBLiked();
    // Plays the game-over screen's coin burst.
    void ShowCoinGetEffect();

    // The stored form of a time, and back; a text that is not six whole numbers reads as none.
    static std::string FormatTime(const vx::DateTime& t);
    static bool GetTime(const std::string& timeString, vx::DateTime& out);

  private:
    void DisableOfferBoxes();
    bool IsToShowDailyOffer();
    bool IsToShowFirstTimeOffer();
};
