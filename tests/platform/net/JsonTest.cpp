/*
 * Checks the JSON helpers on text that may be malformed, wrongly typed or too large. Parsing gives
 * an optional, reading a field falls back to a default, and writing always yields valid UTF-8. The
 * bounded parse also explains a refusal in its error string, which stays empty on success.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/Json.h"

namespace vx {
namespace {

TEST(Json, TextThatIsNotOneJsonValueDoesNotParse) {
    for (const char* text : {"", " ", "{", "[1,]", "{\"a\":1} x", "<html>", "nul"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Json::Parse(text).has_value());
    }
    EXPECT_TRUE(Json::Parse(" [] ").has_value());
    EXPECT_TRUE(Json::Parse("0").has_value());
}

TEST(Json, AMissingOrWrongTypedFieldReadsAsItsDefault) {
    const auto o = *Json::Parse(R"({"t":"x","n":7,"neg":-3,"f":1.5,"b":true,"big":4294967296,
                                    "s":"5","nul":null,"arr":[1],"tb":"true"})");
    EXPECT_EQ(Json::ReadText(o, "t"), "x");
    EXPECT_EQ(Json::ReadText(o, "n"), "");
    EXPECT_EQ(Json::ReadText(o, "missing"), "");
    EXPECT_EQ(Json::ReadText(o, "nul"), "");
    EXPECT_EQ(Json::ReadInt(o, "n"), 7);
    EXPECT_EQ(Json::ReadInt(o, "neg"), -3);
    // Nothing is converted: 1.5 is not cut to 1, the text "5" is not read as 5, and 4294967296 is
    // 2^32, too large for 32 bits.
    EXPECT_EQ(Json::ReadInt(o, "f"), 0);
    EXPECT_EQ(Json::ReadInt(o, "big"), 0);
    EXPECT_EQ(Json::ReadInt(o, "s"), 0);
    EXPECT_EQ(Json::ReadInt(o, "arr"), 0);
    EXPECT_TRUE(Json::ReadBool(o, "b"));
    EXPECT_FALSE(Json::ReadBool(o, "tb"));
    EXPECT_FALSE(Json::ReadBool(o, "n"));
    EXPECT_FALSE(Json::ReadBool(o, "missing"));
    // Not an object at all.
    const auto arr = *Json::Parse("[1,2]");
    EXPECT_EQ(Json::ReadText(arr, "t"), "");
    EXPECT_EQ(Json::ReadInt(arr, "n"), 0);
}

TEST(Json, WritersKeepTheKeyOrderAndReplaceBytesThatAreNotUtf8) {
    // The ordered type keeps insertion order, where plain nlohmann::json would sort the keys to a,
    // m, z.
    nlohmann::ordered_json v;
    v["z"] = "last first";
    v["a"] = 1;
    // The byte 0xFF never occurs in UTF-8. It comes out as EF BF BD, the replacement character
    // U+FFFD; nlohmann's default strict dump would throw instead.
    v["m"] = std::string("bad \xff byte");
    EXPECT_EQ(Json::Compact(v), "{\"z\":\"last first\",\"a\":1,\"m\":\"bad \xEF\xBF\xBD byte\"}");
    EXPECT_EQ(Json::Pretty(v),
              "{\n  \"z\": \"last first\",\n  \"a\": 1,\n  \"m\": \"bad \xEF\xBF\xBD byte\"\n}");
}

}  // namespace
}  // namespace vx

TEST(JsonBounded, TextOverABoundIsRefusedBeforeItIsParsed) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // "" : parsed
    };
    const vx::Json::Bounds bounds{64, 3};
    // Both bounds are inclusive: 1 + 62 + 1 is 64 bytes and passes, 65 does not. In the escaped
    // backslash case the string closes, so the brackets after it count: 1 + 4 is 5 levels. The
    // unclosed openings report depth and not "not JSON", because the bounds are checked first.
    const Case cases[] = {
        {"within", R"([{"a":[1]}])", ""},
        {"at the size", "[" + std::string(62, '1') + "]", ""},
        {"over the size", "[" + std::string(63, '1') + "]", "over 64 bytes"},
        {"at the depth", "[[[]]]", ""},
        {"over the depth", "[[[[]]]]", "nested deeper than 3"},
        {"brackets in a string do not nest", R"(["[[[[{{{{"])", ""},
        {"an escaped quote keeps the string open", R"(["\"[[[["])", ""},
        {"an escaped backslash ends before the quote", R"(["\\",[[[[]]]]])",
         "nested deeper than 3"},
        {"depth that closes and opens again", "[[[]],[[]],[[]]]", ""},
        {"not JSON", "[1,", "not JSON"},
        {"only openings", std::string(60, '['), "nested deeper than 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto value = vx::Json::Parse(c.text, bounds, error);
        EXPECT_EQ(value.has_value(), *c.error == 0);
        EXPECT_EQ(error, c.error);
    }
}
