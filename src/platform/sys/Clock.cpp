/*
 * Supplies the game's local time, which can be overridden, and does arithmetic and text conversion
 * on calendar dates. Now takes its moment from SystemNow, so an override reaches it too, and
 * ToLocal applies the device's time zone. HoursBetween counts days with DaysFromCivil and ignores
 * time zones. ParseDateTime accepts only what IsValid does.
 */
#include "sys/Clock.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace vx {

namespace {

// The override is read on every Now(); a pair of atomics keeps that lock-free from any thread.
std::atomic<bool> g_overridden{false};
std::atomic<std::chrono::system_clock::rep> g_override{0};

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; IsValid tests it before calling.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long DaysFromCivil(int y, int m, int d) {
    // Years start in March here, so the leap day falls at the end. 1970-01-01 becomes year 1969
    // with era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

long long SecondsOf(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL +
           t.second;
}

// The caller must make sure that at + digits lies within the text.
bool ReadNumber(std::string_view text, size_t at, size_t digits, int& out) {
    out = 0;
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

bool IsValid(const DateTime& t) {
    return t.year >= 0 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

std::chrono::system_clock::time_point SystemNow() {
    if (g_overridden.load(std::memory_order_acquire))
        return std::chrono::system_clock::time_point(
            std::chrono::system_clock::duration(g_override.load(std::memory_order_relaxed)));
    return std::chrono::system_clock::now();
}

DateTime Now() {
    return ToLocal(SystemNow());
}

DateTime ToLocal(std::chrono::system_clock::time_point moment) {
    // Rounds down, so half a second before 1970 gives -1 and not 0.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(moment));
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

void SetClockOverride(std::optional<std::chrono::system_clock::time_point> moment) {
    if (moment) {
        // The value goes in before the flag; the release here and the acquire in SystemNow ensure
        // that a reader who sees the flag also sees the value.
        g_override.store(moment->time_since_epoch().count(), std::memory_order_relaxed);
        g_overridden.store(true, std::memory_order_release);
    } else {
        g_overridden.store(false, std::memory_order_release);
    }
}

// From 23:00 to 01:30 the next day is 9000 seconds, so 2.5.
double HoursBetween(const DateTime& from, const DateTime& to) {
    return static_cast<double>(SecondsOf(to) - SecondsOf(from)) / 3600.0;
}

std::string FormatDateTime(const DateTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// The length is tested first, which keeps every fixed index below in range. Digits alone are not
// enough: 2026-02-30 reads well but fails IsValid.
std::optional<DateTime> ParseDateTime(std::string_view text) {
    // YYYY-MM-DD HH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    DateTime t;
    if (!ReadNumber(text, 0, 4, t.year) || !ReadNumber(text, 5, 2, t.month) ||
        !ReadNumber(text, 8, 2, t.day) || !ReadNumber(text, 11, 2, t.hour) ||
        !ReadNumber(text, 14, 2, t.minute) || !ReadNumber(text, 17, 2, t.second))
        return std::nullopt;
    if (!IsValid(t)) return std::nullopt;
    return t;
}

}  // namespace vx
