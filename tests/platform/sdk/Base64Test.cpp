/*
 * Checks Base64 encoding and strict decoding against each other and against fixed texts. Known
 * vectors and the full alphabet pin the exact output, random bytes cover the lengths, and
 * malformed texts must decode to nullopt rather than to a best guess.
 */
#include "sdk/Base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vx {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// RFC 4648, section 10, and every tail length.
TEST(Base64, EncodesTheStandardsTestVectors) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64Encode(Bytes(plain)), encoded);
        EXPECT_EQ(Base64Decode(encoded), std::optional(Bytes(plain)));
    }
}

TEST(Base64, UsesPlusAndSlashForTheTopValuesAndAllOfTheAlphabet) {
    // The bits 11111011 11111111 10111111 regroup by six as 62, 63, 62, 63, which is "+/+/".
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{0xFB, 0xFF, 0xBF}), "+/+/");
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{0xFF, 0xFF, 0xFF}), "////");
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{0, 0, 0}), "AAAA");
    std::vector<uint8_t> all;
    for (int i = 0; i < 64; ++i) all.push_back(static_cast<uint8_t>(i));
    // 0..63 as 6-bit groups: pack them into bytes and read the alphabet back in order.
    std::vector<uint8_t> packed;
    for (size_t i = 0; i < all.size(); i += 4) {
        // Four 6-bit values make 24 bits, or three bytes: 0, 1, 2, 3 give 0x001083, stored as 00
        // 10 83 and encoded as "ABCD". Each push_back below keeps only the low 8 bits.
        const uint32_t n = all[i] << 18 | all[i + 1] << 12 | all[i + 2] << 6 | all[i + 3];
        packed.push_back(n >> 16);
        packed.push_back(n >> 8);
        packed.push_back(n);
    }
    EXPECT_EQ(Base64Encode(packed),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

TEST(Base64, RoundTripsAnyBytesAndIsAlwaysAMultipleOfFour) {
    // A fixed seed, so a failing length fails again with the same bytes.
    std::mt19937 random(7);
    for (size_t n = 0; n < 70; ++n) {
        std::vector<uint8_t> bytes(n);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        const std::string text = Base64Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u) << n;
        // Rounds up to whole groups of three: 4 bytes need 2 groups, so 8 characters.
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4) << n;
        EXPECT_EQ(Base64Decode(text), std::optional(bytes)) << n;
    }
}

TEST(Base64, RefusesWhatIsNotPaddedStandardBase64) {
    // Besides wrong lengths, misplaced padding, whitespace and the URL-safe '-' and '_', this
    // holds texts with stray bits: 'h' in "Zh==" is 33, binary 100001, whose low four bits belong
    // to no byte and must be zero.
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "Zg==Zg==", "Zm=v", "Zm9v\n", "Zm9-",
                            "Zm9_", "Zh==", "Zm9=", "Zm8 "}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Base64Decode(bad), std::nullopt);
    }
}

}  // namespace
}  // namespace vx
