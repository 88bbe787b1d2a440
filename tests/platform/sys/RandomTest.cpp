/*
 * Checks the seeded generator behind Random: that a seed fixes the sequence, that draws keep to
 * their range and spread evenly over it, and that drawing allocates nothing. The generator's state
 * is shared by all draws, so tests seed it before drawing, which also makes the statistical checks
 * give the same result on every run. Integer ranges leave out the upper bound, while float ranges
 * include both bounds and may be given in reverse. The exact float bounds are tested through
 * detail::MapFloat with chosen bits, as random draws would hardly ever hit them.
 */
#include "sys/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "support/AllocationCounter.h"

namespace vx {
namespace {

// Seeds first, so a call does not depend on earlier draws. Ints and floats both convert to double
// exactly, so comparing two results compares every draw without rounding.
std::vector<double> Draws(uint64_t seed, int count) {
    Random::Seed(seed);
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(Random::Range(-1000, 1000));
        out.push_back(Random::Range(-2.0f, 3.0f));
        out.push_back(Random::Value());
    }
    return out;
}

TEST(RandomSeed, SameSeedGivesSameSequence) {
    EXPECT_EQ(Draws(42, 500), Draws(42, 500));
    EXPECT_EQ(Draws(0, 500), Draws(0, 500));
    EXPECT_NE(Draws(42, 500), Draws(43, 500));
}

TEST(RandomSeed, ReseedingRestartsTheSequence) {
    Random::Seed(7);
    const int first = Random::Range(0, 1 << 30);
    for (int i = 0; i < 100; ++i) Random::Range(0, 100);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1 << 30), first);
}

// Recorded runs replay only while these stay the same: a change of generator or mapping is a
// change of the game's behaviour for a given --seed.
TEST(RandomSeed, KnownSequenceForASeed) {
    Random::Seed(20261223);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 1000));
    std::vector<float> floats;
    // These continue the stream after the eight ints, so the order of the two loops is part of the
    // recorded sequence. Nine significant digits are enough to name one float exactly.
    for (int i = 0; i < 4; ++i) floats.push_back(Random::Range(-1.0f, 1.0f));
    EXPECT_EQ(ints, (std::vector<int>{285, 843, 648, 311, 337, 583, 202, 279}));
    EXPECT_EQ(floats,
              (std::vector<float>{-0.978182852f, 0.957139909f, 0.655295491f, 0.00305578648f}));
}

struct IntCase {
    int a, b;
};

class RandomIntRange : public ::testing::TestWithParam<IntCase> {};

TEST_P(RandomIntRange, StaysInHalfOpenRangeAndReachesEveryValueOfASmallOne) {
    const auto [a, b] = GetParam();
    Random::Seed(1234);
    // Widened before subtracting: INT_MAX - INT_MIN is 4294967295, which does not fit an int.
    const int64_t span = static_cast<int64_t>(b) - a;
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int v = Random::Range(a, b);
        ASSERT_GE(v, a);
        ASSERT_LT(v, b);
        // With at most 32 values, 20000 draws give each about 625 hits or more, so a missing value
        // means it cannot be reached.
        if (span <= 32) seen.insert(v);
    }
    if (span <= 32) {
        EXPECT_EQ(static_cast<int64_t>(seen.size()), span);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         ::testing::Values(IntCase{0, 1}, IntCase{0, 2}, IntCase{3, 7},
                                           IntCase{-5, 5}, IntCase{-30, -1}, IntCase{0, 32},
                                           IntCase{INT_MAX - 3, INT_MAX},
                                           IntCase{INT_MIN, INT_MIN + 5}, IntCase{INT_MIN, INT_MAX},
                                           IntCase{-1, INT_MAX}, IntCase{0, 1000000007}));

TEST(RandomIntRange, EmptyOrReversedRangeGivesA) {
    Random::Seed(5);
    for (const IntCase c : {IntCase{5, 5}, IntCase{5, 4}, IntCase{0, INT_MIN},
                            IntCase{INT_MAX, INT_MIN}, IntCase{-3, -3}}) {
        EXPECT_EQ(Random::Range(c.a, c.b), c.a) << c.a << ", " << c.b;
    }
}

TEST(RandomIntRange, IsUniform) {
    // Chi-square with 9 degrees of freedom; 40 is far beyond any honest sample of this size.
    Random::Seed(99);
    constexpr int kDraws = 100000;
    int counts[10] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[Random::Range(0, 10)];
    double chi = 0;
    // Each bucket expects 10000 draws; one holding 10100 adds 100 * 100 / 10000 = 1 to the sum.
    for (int c : counts) chi += (c - kDraws / 10.0) * (c - kDraws / 10.0) / (kDraws / 10.0);
    EXPECT_LT(chi, 40.0);

    // Over the whole int range half of the values are negative (no overflow folds them).
    int negative = 0;
    for (int i = 0; i < kDraws; ++i) negative += Random::Range(INT_MIN, INT_MAX) < 0;
    // The standard deviation of this share is about 0.0016, so 0.01 is roughly six of them.
    EXPECT_NEAR(negative / double(kDraws), 0.5, 0.01);
}

struct FloatCase {
    float a, b;
};

class RandomFloatRange : public ::testing::TestWithParam<FloatCase> {};

TEST_P(RandomFloatRange, StaysWithinBothBounds) {
    const auto [a, b] = GetParam();
    const float lo = std::min(a, b), hi = std::max(a, b);
    Random::Seed(77);
    double sum = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = Random::Range(a, b);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        sum += v;
    }
    // The mean of 20000 even draws strays by about 0.2% of the span, so 2% is ample; 1e-6 allows
    // for rounding in very narrow ranges. The bounds are widened first because a float sum could
    // round away their difference.
    EXPECT_NEAR(sum / kDraws, (double(lo) + hi) / 2, (double(hi) - lo) * 0.02 + 1e-6);
}

TEST_P(RandomFloatRange, BothBoundsAreReachable) {
    const auto [a, b] = GetParam();
    EXPECT_EQ(Random::detail::MapFloat(0, a, b), a);
    // The low 32 bits make no difference at either end: a high half of zeros gives exactly a, one
    // of all ones exactly b.
    EXPECT_EQ(Random::detail::MapFloat(0x00000000FFFFFFFFull, a, b), a);
    EXPECT_EQ(Random::detail::MapFloat(~0ull, a, b), b);
    EXPECT_EQ(Random::detail::MapFloat(0xFFFFFFFF00000000ull, a, b), b);
    // The draws just inside the bounds stay inside them.
    const float lo = std::min(a, b), hi = std::max(a, b);
    for (uint64_t bits : {1ull << 32, 0xFFFFFFFEull << 32, 0x8000000000000000ull}) {
        const float v = Random::detail::MapFloat(bits, a, b);
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
    }
}

// The pair 3, -3 is reversed, and 100 and 100.0001f lie only about 13 float steps apart, where
// rounding could easily step past a bound.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRange,
                         ::testing::Values(FloatCase{0, 1}, FloatCase{-2.5f, 7.25f},
                                           FloatCase{1e-3f, 2e-3f}, FloatCase{3, -3},
                                           FloatCase{-1e30f, 1e30f}, FloatCase{100, 100.0001f}));

TEST(RandomFloatRange, EqualBoundsGiveThatValue) {
    Random::Seed(3);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(4.5f, 4.5f), 4.5f);
}

TEST(RandomFloatRange, ValueIsUniformOverTheUnitInterval) {
    Random::Seed(11);
    constexpr int kDraws = 100000;
    int counts[10] = {};
    for (int i = 0; i < kDraws; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // A draw of 0.37 lands in bucket 3; exactly 1 would give index 10, past the array, so it
        // joins bucket 9.
        ++counts[std::min(9, static_cast<int>(v * 10))];
    }
    double chi = 0;
    for (int c : counts) chi += (c - kDraws / 10.0) * (c - kDraws / 10.0) / (kDraws / 10.0);
    EXPECT_LT(chi, 40.0);
}

TEST(RandomCost, DrawsDoNotAllocate) {
    Random::Seed(1);
    // Created after seeding, so only the draws are counted.
    test::AllocationCounter counter;
    // Summing the results and checking the sum keeps the draws in use; it reaches at most 1000 *
    // (99 + 10 + 1) = 110000, far from overflow.
    int sink = 0;
    for (int i = 0; i < 1000; ++i) {
        sink += Random::Range(0, 100);
        sink += static_cast<int>(Random::Range(0.0f, 10.0f));
        sink += static_cast<int>(Random::Value());
    }
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_GT(sink, 0);
}

}  // namespace
}  // namespace vx
