#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// A wall-clock date and time in local time, as the player's device shows it.
struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    bool operator==(const DateTime&) const = default;
};

// True for a real calendar date in years 0..9999 with a time of day in 00:00:00..23:59:59.
bool IsValid(const DateTime& t);

// The current moment: the system clock, or the override while one is set.
std::chrono::system_clock::time_point SystemNow();
// Local time now (of SystemNow()).
DateTime Now();
// The local date and time of `moment`.
DateTime ToLocal(std::chrono::system_clock::time_point moment);

// Tests move the game's clock with this; std::nullopt goes back to the system clock.
void SetClockOverride(std::optional<std::chrono::system_clock::time_point> moment);

// `to` - `from` in hours, fractional and possibly negative. A wall-clock difference: a calendar
// day is 24 hours, also across a daylight-saving change.
double HoursBetween(const DateTime& from, const DateTime& to);

// "2026-12-23 13:05:09". Round-trips through ParseDateTime for every valid DateTime.
std::string FormatDateTime(const DateTime& t);
// Exactly the form FormatDateTime writes; anything else (or an impossible date) is std::nullopt.
std::optional<DateTime> ParseDateTime(std::string_view text);

}  // namespace vx
