#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace vx {
namespace {

TEST(CommandLine, GoodLinesSetTheirOptions) {
    ParseResult r = ParseCommandLine({"--headless", "--frames", "72000", "--seed=7", "--data-dir",
                                      "/tmp/v", "--autoplay", "--autoplay-miss-after", "20",
                                      "--runs", "3", "--setting", "rate_url=x=y"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 72000u);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/v");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.autoplayMissAfter, 20u);
    EXPECT_EQ(r.options.runs, 3u);
    EXPECT_EQ(ParseCommandLine({}).options.runs, 1u) << "one run unless told";
    ASSERT_EQ(r.options.settings.size(), 1u);
    EXPECT_EQ(r.options.settings[0].first, "rate_url");
    EXPECT_EQ(r.options.settings[0].second, "x=y");
}

TEST(CommandLine, BadLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number, not 'ten'"},
        {{"--frames", "-5"}, "--frames needs a whole number, not '-5'"},
        {{"--frames", "12x"}, "--frames needs a whole number, not '12x'"},
        {{"--seed", ""}, "--seed needs a whole number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--setting", "novalue"}, "--setting needs KEY=VALUE"},
        {{"headless"}, "unknown option 'headless'"},
        {{"--runs", "0"}, "--runs needs at least 1, not '0'"},
        {{"--runs", "two"}, "--runs needs a whole number, not 'two'"},
        // Beyond the type's range: an error, never wrapped.
        {{"--autoplay-miss-after", "4294967296"},
         "--autoplay-miss-after is out of range (at most 2147483647)"},
        {{"--autoplay-miss-after", "2147483648"}, "--autoplay-miss-after is out of range"},
        {{"--frames", "18446744073709551616"}, "--frames is out of range"},
        {{"--seed", "99999999999999999999999"}, "--seed is out of range"},
        {{"--runs=18446744073709551616"}, "--runs is out of range"},
        {{"--setting", "nokey=1"},
         "--setting: no build setting is called 'nokey' (known: leaderboard_id, rate_url, "
         "social_page_url, ios_rate_url, antialiasing, ads_fill, android_banner_id, "
         "android_interstitial_id, android_rewarded_id, ios_banner_id, ios_interstitial_id, "
         "ios_rewarded_id"},
        {{"-x"}, "unknown option '-x'"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.args[0] << ": " << r.error;
    }
}

TEST(CommandLine, TheLargestNumbersEachFlagTakesAreAccepted) {
    ParseResult r = ParseCommandLine({"--autoplay-miss-after", "2147483647", "--frames",
                                      "18446744073709551615", "--seed", "18446744073709551615"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.autoplayMissAfter, 2147483647u);
    EXPECT_EQ(r.options.frames, UINT64_MAX);
    EXPECT_EQ(r.options.seed, UINT64_MAX);
}

TEST(CommandLine, ShortHelpAndVersionAreTheLongOnes) {
    EXPECT_TRUE(ParseCommandLine({"-h"}).options.help);
    EXPECT_TRUE(ParseCommandLine({"-v"}).options.version);
    EXPECT_FALSE(ParseCommandLine({"-h"}).options.version);
    EXPECT_NE(UsageText().find("-h, --help"), std::string::npos);
    EXPECT_NE(UsageText().find("-v, --version"), std::string::npos);
}

TEST(CommandLine, EveryShippedBuildSettingCanBeOverriddenAndNoOther) {
    std::ifstream in(std::string(VEXLOR_ASSETS) + "/build-settings.json");
    const nlohmann::json shipped = nlohmann::json::parse(in);
    std::set<std::string> known(std::begin(kBuildSettingKeys), std::end(kBuildSettingKeys));
    std::set<std::string> inFile;
    for (const auto& [key, value] : shipped.items()) inFile.insert(key);
    EXPECT_EQ(known, inFile);
    for (const std::string& key : known)
        EXPECT_EQ(ParseCommandLine({"--setting", key + "=x"}).error, "") << key;
}

TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = UsageText();
    for (const char* flag :
         {"--help", "--version", "--headless", "--frames", "--seed", "--data-dir", "--autoplay",
          "--autoplay-miss-after", "--autoplay-miss-step", "--runs", "--setting"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace vx
