/*
 * Checks how the JSON text of a push message becomes a body, a title and optional data. Read
 * returns an empty result and a reason in the error string when it refuses a message, and cuts
 * long texts instead of refusing them.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdk/PushPayloadReader.h"
#include "sys/Utf8.h"

namespace {

using vx::PushPayloadReader;

// English is taken when present, even after another language; the title has no English here, so
// its German text is used.
TEST(PushPayloadReader, ReadsTheBodyTitleAndDataOfAMessage) {
    std::string error;
    const auto p = PushPayloadReader::Read(
        R"({"contents":{"fr":"Salut","en":"Hi"},"headings":{"de":"Vexlor"},"data":{"gift":7}})",
        error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->body, "Hi");
    EXPECT_EQ(p->title, "Vexlor");
    ASSERT_TRUE(p->additionalData);
    EXPECT_EQ(*p->additionalData, (nlohmann::json{{"gift", 7}}));

    const auto plain = PushPayloadReader::Read(R"({"contents":{"en":"Hi"},"data":[1]})", error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->additionalData) << "data that is not an object is no additional data";
}

TEST(PushPayloadReader, WhatTheSenderControlsIsBounded) {
    struct Case {
        const char* what;
        std::string message;
        const char* error;  // "" : read
    };
    // Nine arrays inside the data object, itself inside the message, make eleven levels where
    // eight are allowed.
    const std::string nested = std::string(9, '[') + std::string(9, ']');
    const Case cases[] = {
        {"over 4 KB", R"({"contents":{"en":")" + std::string(5000, 'x') + "\"}}",
         "over 4096 bytes"},
        {"nested too deep", R"({"contents":{"en":"Hi"},"data":{"a":)" + nested + "}}",
         "nested deeper than 8"},
        {"not JSON", R"({"contents":)", "not JSON"},
        {"not an object", R"(["Hi"])", "not an object"},
        {"no body", R"({"headings":{"en":"T"}})", "no contents"},
        {"a body that is not text", R"({"contents":{"en":5}})", "no contents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(PushPayloadReader::Read(c.message, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(PushPayloadReader, TheTitleAndBodyAreCutInCharacters) {
    std::string longText;
    // 300 characters are 900 bytes, and the two copies stay under the 4096 byte limit, so the
    // message is read and only the cut by characters applies. The expected lengths are therefore
    // three bytes for each character kept.
    for (int i = 0; i < 300; ++i) longText += "\xE2\x82\xAC";  // three bytes each
    std::string error;
    const auto p = PushPayloadReader::Read(
        R"({"contents":{"en":")" + longText + R"("},"headings":{"en":")" + longText + "\"}}",
        error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->body, longText.substr(0, 3 * PushPayloadReader::kBodyCharacters));
    EXPECT_EQ(p->title, longText.substr(0, 3 * PushPayloadReader::kTitleCharacters));
}

}  // namespace
