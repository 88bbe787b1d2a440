/*
 * Table tests for cutting UTF-8 text by characters and by lines. The prefix cases compare the
 * exact bytes kept and then the character count, so malformed input must be counted the same way
 * by Prefix and Length.
 */
#include <gtest/gtest.h>

#include <string>

#include "sys/Utf8.h"

namespace {

using namespace vx;

TEST(Utf8Prefix, CutsByCharactersAndNeverSplitsASequence) {
    struct Case {
        const char* what;
        std::string text;
        size_t max;
        std::string kept;
    };
    // The mixed case keeps 1 + 2 + 3 + 4 = 10 bytes for four characters and drops "z". The
    // unfinished "\xE2\x82" counts as one character, while in "\xE2xy" the lone lead byte is one
    // and "x" the second.
    const Case cases[] = {
        {"shorter than the cut", "abc", 5, "abc"},
        {"ASCII", "abcdef", 3, "abc"},
        {"two-byte characters", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"},
        {"three-byte characters", "\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
        {"four-byte characters", "\xF0\x9F\x8E\xB2x", 1, "\xF0\x9F\x8E\xB2"},
        {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2z", 4,
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2"},
        {"stray continuation bytes count one each", std::string(10, '\x80'), 3,
         std::string(3, '\x80')},
        {"a lead byte cut off at the end", "ab\xE2\x82", 3, "ab\xE2\x82"},
        {"a lead byte without its continuation", "\xE2xy", 2, "\xE2x"},
        {"zero", "abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8::Prefix(c.text, c.max), c.kept);
        EXPECT_EQ(Utf8::Length(Utf8::Prefix(c.text, c.max)), std::min(c.max, Utf8::Length(c.text)));
    }
}

TEST(Utf8Prefix, AMillionCharactersCutToTheFirstFew) {
    std::string text;
    for (int i = 0; i < 1'000'000; ++i) text += "\xC3\xA9";
    EXPECT_EQ(Utf8::Length(text), 1'000'000u);
    // 24 characters of two bytes each.
    EXPECT_EQ(Utf8::Prefix(text, 24).size(), 48u);
}

TEST(Utf8FirstLines, KeepsTheFirstLinesWithoutTheBreakAfterThem) {
    struct Case {
        std::string text;
        size_t max;
        std::string kept;
    };
    // For "\n\n\n" the first two lines are empty, so just the break between them stays.
    const Case cases[] = {
        {"one", 2, "one"},   {"a\nb\nc", 2, "a\nb"}, {"a\nb\n", 2, "a\nb"},  {"a\nb", 2, "a\nb"},
        {"\n\n\n", 2, "\n"}, {"a\nb", 0, ""},        {"a\nb\nc\nd", 1, "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::FirstLines(c.text, c.max), c.kept) << c.text;
}

}  // namespace
