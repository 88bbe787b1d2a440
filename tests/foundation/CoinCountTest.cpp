#include "foundation/CoinCount.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "support/AllocationCounter.h"
#include "ui/Text.h"

namespace {

std::string Read(int coins) {
    CoinCount::Buffer buffer;
    return std::string(CoinCount::Format(coins, buffer));
}

struct CountCase {
    int coins;
    const char* text;
};

class Reads : public ::testing::TestWithParam<CountCase> {};

TEST_P(Reads, AsThePlayerSeesIt) {
    EXPECT_EQ(Read(GetParam().coins), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, Reads,
    ::testing::Values(
        // In full while four figures hold it.
        CountCase{0, "0"}, CountCase{9, "9"}, CountCase{99, "99"}, CountCase{999, "999"},
        CountCase{1000, "1000"}, CountCase{9999, "9999"},
        // Then three figures, cut and never rounded up.
        CountCase{10000, "10K"}, CountCase{10099, "10K"}, CountCase{10100, "10.1K"},
        CountCase{23557, "23.5K"}, CountCase{99999, "99.9K"}, CountCase{100000, "100K"},
        CountCase{999999, "999K"}, CountCase{1000000, "1M"}, CountCase{1050000, "1.05M"},
        CountCase{1234567, "1.23M"}, CountCase{1500000, "1.5M"}, CountCase{9999999, "9.99M"},
        CountCase{12345678, "12.3M"}, CountCase{999999999, "999M"}, CountCase{1000000000, "1B"},
        CountCase{INT_MAX, "2.14B"},
        // A balance is never below zero; a broken one does not read as a debt.
        CountCase{-5, "0"}, CountCase{INT_MIN, "0"}));

// Over counts spread across the whole range, each a little either side of a round figure and
// of a unit's edge: five characters at most, never more than the count and never 1% under it.
TEST(CoinCount, NeverReadsMoreThanTheCountNorMuchLess) {
    for (int64_t base = 1; base <= INT_MAX; base *= 10) {
        for (int64_t mult = 1; mult <= 9; ++mult) {
            for (int64_t d : {-1, 0, 1, 49, 50, 51, 999}) {
                const int64_t v = base * mult + d;
                if (v < 0 || v > INT_MAX) continue;
                const std::string s = Read(static_cast<int>(v));
                SCOPED_TRACE(std::to_string(v) + " reads " + s);
                ASSERT_LE(s.size(), CoinCount::kMostCharacters);
                double read = std::stod(s);
                switch (s.back()) {
                    case 'K':
                        read *= 1e3;
                        break;
                    case 'M':
                        read *= 1e6;
                        break;
                    case 'B':
                        read *= 1e9;
                        break;
                    default:
                        EXPECT_EQ(s, std::to_string(v)) << "in full below ten thousand";
                }
                EXPECT_LE(read, static_cast<double>(v) + 1e-6);
                if (v > 0) {
                    EXPECT_GT(read, static_cast<double>(v) * 0.99);
                }
            }
        }
    }
}

TEST(CoinCount, ShowingACountInAText) {
    vx::Text text;
    text.text.reserve(CoinCount::kMostCharacters);
    vx::test::AllocationCounter counter;
    CoinCount::Show(text, 23557);
    EXPECT_EQ(counter.count(), 0u) << "a ruby's count allocates nothing";
    EXPECT_EQ(text.text, "23.5K");
}

}  // namespace
