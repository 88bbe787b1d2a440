/*
 * Checks small value helpers that need no engine: signed angles, percentages, colours given in
 * bytes, and a base class for null checks. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "foundation/CMath.h"
#include "foundation/Colors.h"
#include "foundation/NullCheckable.h"

namespace {

TEST(CMath, GetAngleIsSignedByTheYOfTheCrossProduct) {
    struct Case {
        glm::vec3 a, b;
        float degrees;
    };
    // In the first case the cross product has y = a.z * b.x - a.x * b.z = 0 - 1, so the 90 degrees
    // turn negative; swapping the vectors flips the sign.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, -90}, {{0, 0, 1}, {1, 0, 0}, 90},
        {{2, 0, 0}, {0, 0, 5}, -90},                                // lengths do not matter
        {{1, 0, 0}, {1, 0, 1}, -45}, {{1, 0, 0}, {-1, 0, 0}, 180},  // cross product 0: unsigned
        {{1, 0, 0}, {0, 1, 0}, 90},                              // cross along z: y is 0, unsigned
        {{1, 0, 0}, {1, 0, 0}, 0},   {{0, 0, 0}, {1, 0, 0}, 0},  // no direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.a.x << c.a.y << c.a.z << " / " << c.b.x << c.b.y << c.b.z);
        EXPECT_NEAR(CMath::GetAngle(c.a, c.b), c.degrees, 1e-3f);
    }
}

TEST(CMath, GetPercentage) {
    // -7 * 50 / 100 is -3.5; rounding down would give -4.
    EXPECT_EQ(CMath::GetPercentage(-7, 50), -3) << "truncates toward zero";
    EXPECT_EQ(CMath::GetPercentage(7, 50), 3);
    EXPECT_EQ(CMath::GetPercentage(200, 15), 30);
    EXPECT_EQ(CMath::GetPercentage(-1, 99), 0);
    // With one argument the result is 100 divided by it: 100 / 4 = 25 and 100 / 0.5 = 200.
    EXPECT_FLOAT_EQ(CMath::GetPercentage(4.0f), 25.0f);
    EXPECT_FLOAT_EQ(CMath::GetPercentage(0.5f), 200.0f);
}

TEST(Colors, ComponentsOnTheByteScale) {
    EXPECT_EQ(Colors::RGB(255, 0, 0), vx::Color(1, 0, 0, 1));
    EXPECT_EQ(Colors::RGBA(0, 51, 255, 102), vx::Color(0, 0.2f, 1, 0.4f));
    // The alpha is replaced, not multiplied: 0.9 becomes 51 / 255 = 0.2.
    EXPECT_EQ(Colors::Alpha(vx::Color(0.1f, 0.2f, 0.3f, 0.9f), 51),
              vx::Color(0.1f, 0.2f, 0.3f, 0.2f));
}

struct Record : NullCheckable {
    int value = 0;
};

TEST(NullCheckable, TrueForALiveReferenceFalseForNull) {
    Record r;
    const Record* none = nullptr;
    EXPECT_TRUE(static_cast<bool>(r));
    EXPECT_TRUE(NullCheckable::IsNotNull(&r));
    EXPECT_FALSE(NullCheckable::IsNotNull(none));
}

}  // namespace
