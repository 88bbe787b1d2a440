#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/sys/SysTestSupport.h"

namespace vx {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::system_clock;

struct HoursCase {
    const char* name;
    DateTime from, to;
    double hours;
};

class ClockHoursBetween : public ::testing::TestWithParam<HoursCase> {};

TEST_P(ClockHoursBetween, CountsWallClockHours) {
    const HoursCase& c = GetParam();
    EXPECT_DOUBLE_EQ(HoursBetween(c.from, c.to), c.hours);
    EXPECT_DOUBLE_EQ(HoursBetween(c.to, c.from), -c.hours);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockHoursBetween,
    ::testing::Values(
        HoursCase{"same", {2026, 5, 1, 12, 0, 0}, {2026, 5, 1, 12, 0, 0}, 0},
        HoursCase{"one_second", {2026, 5, 1, 12, 0, 0}, {2026, 5, 1, 12, 0, 1}, 1.0 / 3600},
        HoursCase{"fraction",
                  {2026, 12, 23, 13, 5, 9},
                  {2026, 12, 23, 13, 50, 0},
                  (44 * 60 + 51) / 3600.0},
        HoursCase{"past_midnight", {2026, 5, 1, 23, 30, 0}, {2026, 5, 2, 0, 30, 0}, 1},
        HoursCase{"month_end", {2026, 1, 31, 22, 0, 0}, {2026, 2, 1, 2, 0, 0}, 4},
        HoursCase{"leap_february", {2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, 48},
        HoursCase{"plain_february", {2023, 2, 28, 12, 0, 0}, {2023, 3, 1, 12, 0, 0}, 24},
        HoursCase{"century_not_leap", {2100, 2, 28, 0, 0, 0}, {2100, 3, 1, 0, 0, 0}, 24},
        HoursCase{"four_centuries_leap", {2000, 2, 28, 0, 0, 0}, {2000, 3, 1, 0, 0, 0}, 48},
        HoursCase{"year_end", {2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 0, 0}, 1.0 / 3600},
        HoursCase{"whole_year", {2025, 3, 1, 0, 0, 0}, {2026, 3, 1, 0, 0, 0}, 365 * 24},
        HoursCase{"before_1970", {1969, 12, 31, 0, 0, 0}, {1970, 1, 1, 6, 0, 0}, 30},
        HoursCase{"thirty_days", {2026, 4, 15, 8, 0, 0}, {2026, 5, 15, 20, 0, 0}, 30 * 24 + 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClockText, FormatsWithFixedWidthFields) {
    EXPECT_EQ(FormatDateTime({2026, 12, 23, 13, 5, 9}), "2026-12-23 13:05:09");
    EXPECT_EQ(FormatDateTime({987, 1, 2, 3, 4, 5}), "0987-01-02 03:04:05");
}

TEST(ClockText, RoundTrips) {
    for (const DateTime t : {DateTime{2026, 12, 23, 13, 5, 9}, DateTime{0, 1, 1, 0, 0, 0},
                             DateTime{9999, 12, 31, 23, 59, 59}, DateTime{2024, 2, 29, 12, 30, 0},
                             DateTime{1970, 1, 1, 0, 0, 0}, DateTime{2000, 10, 10, 10, 10, 10}}) {
        const std::string text = FormatDateTime(t);
        const std::optional<DateTime> back = ParseDateTime(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, t) << text;
        EXPECT_EQ(FormatDateTime(*back), text);
    }
}

TEST(ClockText, BadTextIsRejected) {
    for (const char* text : {
             "",
             "2026-12-23",
             "2026-12-23 13:05",
             "2026-12-23T13:05:09",
             "2026/12/23 13:05:09",
             " 2026-12-23 13:05:09",
             "2026-12-23 13:05:09 ",
             "2026-12-23 13:05:09Z",
             "2026-12-23 13:5:09 ",
             "+026-12-23 13:05:09",
             "-026-12-23 13:05:09",
             "2026-1a-23 13:05:09",
             "2026-00-10 10:00:00",
             "2026-13-01 00:00:00",
             "2026-12-00 00:00:00",
             "2026-02-29 00:00:00",
             "2100-02-29 00:00:00",
             "2026-04-31 00:00:00",
             "2026-12-23 24:00:00",
             "2026-12-23 23:60:00",
             "2026-12-23 23:59:60",
             "yesterday at noon!!",
         }) {
        EXPECT_EQ(ParseDateTime(text), std::nullopt) << '"' << text << '"';
    }
    // A NUL inside the text is not the end of it.
    EXPECT_EQ(ParseDateTime(std::string_view("2026-12-23 13:05:0\0", 19)), std::nullopt);
}

// Local time depends on TZ; the cases use POSIX zone strings, so no zone database is needed.
class ClockNow : public ::testing::Test {
  protected:
    void UseZone(const char* zone) {
        zone_.emplace("TZ", zone);
        tzset();
    }
    void TearDown() override {
        SetClockOverride(std::nullopt);
        zone_.reset();
        tzset();
    }
    std::optional<test::ScopedEnv> zone_;
};

TEST_F(ClockNow, OverrideSetsTheGameClockInLocalTime) {
    struct Case {
        const char* zone;
        long long epoch;
        DateTime local;
    };
    for (const Case& c : {
             Case{"UTC0", 0, {1970, 1, 1, 0, 0, 0}},
             Case{"UTC0", 1798031109, {2026, 12, 23, 13, 5, 9}},
             Case{"EST5", 1798031109, {2026, 12, 23, 8, 5, 9}},
             Case{"XST-11", 1798031109, {2026, 12, 24, 0, 5, 9}},
             Case{"UTC0", 1709251199, {2024, 2, 29, 23, 59, 59}},
         }) {
        UseZone(c.zone);
        const auto moment = system_clock::time_point(seconds(c.epoch));
        SetClockOverride(moment);
        EXPECT_EQ(SystemNow(), moment);
        EXPECT_EQ(Now(), c.local) << c.zone << " " << c.epoch;
    }
}

TEST_F(ClockNow, FractionsOfASecondRoundDown) {
    UseZone("UTC0");
    SetClockOverride(system_clock::time_point(seconds(1798031109)) +
                     std::chrono::milliseconds(999));
    EXPECT_EQ(Now(), (DateTime{2026, 12, 23, 13, 5, 9}));
    // Also before 1970, where a plain division would round towards zero.
    SetClockOverride(system_clock::time_point(seconds(-1)) + std::chrono::milliseconds(500));
    EXPECT_EQ(Now(), (DateTime{1969, 12, 31, 23, 59, 59}));
}

TEST_F(ClockNow, MovingTheOverrideMovesHoursBetween) {
    UseZone("UTC0");
    const auto start = system_clock::time_point(seconds(1798031109));
    SetClockOverride(start);
    const DateTime before = Now();
    SetClockOverride(start + hours(25) + minutes(30));
    EXPECT_DOUBLE_EQ(HoursBetween(before, Now()), 25.5);
}

TEST_F(ClockNow, ClearingTheOverrideReturnsToTheSystemClock) {
    SetClockOverride(system_clock::time_point(seconds(0)));
    SetClockOverride(std::nullopt);
    EXPECT_GT(SystemNow(), system_clock::time_point(hours(24 * 365 * 50)));
}

}  // namespace
}  // namespace vx
