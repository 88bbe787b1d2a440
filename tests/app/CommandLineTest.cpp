/*
 * Hands argument lists to ParseCommandLine and checks the ParseResult: an empty error with the
 * options filled in, or a message that tells the user what is wrong. The lists hold no program
 * name, so the first element is already an option, and no shell splits or unquotes them. Accepted
 * lines, refused lines and the limits between them are tested separately, so a changed limit has
 * to be changed on both sides. The shipped settings file and the usage text are checked against
 * what the parser knows.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "sys/BuildSettings.h"

namespace vx {
namespace {

// Mixes the two ways to give a value, as a separate argument and after '='. --autoplay has to be
// in the line, since --runs and --autoplay-miss-after are refused without it.
TEST(CommandLine, GoodLinesSetTheirOptions) {
    ParseResult r =
        ParseCommandLine({"--headless", "--frames", "72000", "--seed=7", "--data-dir", "/tmp/v",
                          "--autoplay", "--autoplay-miss-after", "20", "--runs", "3", "--setting",
                          "rate_url=x=y", "--push", "Your gift is ready"});
    // Stops the test on an error, as the options are only worth checking after a successful parse.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 72000u);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/v");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.autoplayMissAfter, 20u);
    EXPECT_EQ(r.options.runs, 3u);
    EXPECT_EQ(ParseCommandLine({}).options.runs, 1u) << "one run unless told";
    // The size is asserted before the entries are indexed, so a missing setting fails the test
    // instead of reading past the end.
    ASSERT_EQ(r.options.settings.size(), 1u);
    EXPECT_EQ(r.options.settings[0].first, "rate_url");
    // Only the first '=' splits key from value, so "rate_url=x=y" gives the value "x=y". Links
    // with a query need this.
    EXPECT_EQ(r.options.settings[0].second, "x=y");
    EXPECT_EQ(r.options.push, "Your gift is ready");
}

// Each line has one thing wrong with it, and its message must name that thing. The number limits
// are tried one past the largest value: 2147483648 for --autoplay-miss-after and
// 18446744073709551616, which is 2 to the power 64, for --frames. In the window sizes, "0x2340" is
// a width of 0 and a height of 2340, not a hexadecimal number.
TEST(CommandLine, BadLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        // A fragment that must occur somewhere in the error, not the whole message. Where several
        // cases share an opening, only the quoted value is checked. The list of known settings is
        // left without its closing bracket, so the message may name further keys after those.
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
        // A forgotten value: the next option is not taken for it.
        {{"--screenshot", "--headless", "--frames", "1"},
         "--screenshot needs a value (FILE), and '--headless' is an option; a value that begins "
         "with -- is written --screenshot=--headless"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value (DIR), and '--headless' is an"},
        {{"--push", "--frames=3"}, "--push needs a value (TEXT), and '--frames=3' is an option"},
        {{"--setting", "--autoplay"}, "--setting needs a value (KEY=VALUE), and '--autoplay' is"},
        {{"--frames", "--seed", "3"}, "--frames needs a value (N), and '--seed' is an option"},
        {{"--push", ""}, "--push needs the notification's text"},
        // Options that mean nothing alone.
        {{"--runs", "3"}, "--runs needs --autoplay: the autopilot plays the runs"},
        {{"--headless", "--autoplay-miss-after", "5"},
         "--autoplay-miss-after needs --autoplay: it tells the autopilot when to miss"},
        {{"--autoplay-miss-step", "3"},
         "--autoplay-miss-step needs --autoplay and --autoplay-miss-after: it moves"},
        {{"--autoplay", "--runs", "3", "--autoplay-miss-step", "3"},
         "--autoplay-miss-step needs --autoplay-miss-after: it moves"},
        // A known build setting with a value it does not allow.
        {{"--setting", "antialiasing=banana"},
         "--setting antialiasing takes auto, 0, 2 or 4, not 'banana'"},
        {{"--setting", "antialiasing=16"}, "takes auto, 0, 2 or 4, not '16'"},
        {{"--setting", "antialiasing=8"}, "takes auto, 0, 2 or 4, not '8'"},
        {{"--setting", "antialiasing=-1"}, "takes auto, 0, 2 or 4, not '-1'"},
        {{"--setting", "antialiasing= 4"}, "takes auto, 0, 2 or 4, not ' 4'"},
        {{"--setting", "antialiasing=AUTO"}, "takes auto, 0, 2 or 4, not 'AUTO'"},
        {{"--setting", "antialiasing="}, "takes auto, 0, 2 or 4, not ''"},
        {{"--setting", "ads_fill=maybe"}, "--setting ads_fill takes true or false, not 'maybe'"},
        {{"--setting", "ads_fill=TRUE"}, "--setting ads_fill takes true or false, not 'TRUE'"},
        {{"--setting=ads_fill=tru"}, "--setting ads_fill takes true or false, not 'tru'"},
        {{"--setting", "share_permission=sometimes"},
         "--setting share_permission takes granted, denied or denied_forever, not 'sometimes'"},
        {{"--setting", "share_permission=denied_"}, "not 'denied_'"},
        {{"--setting", "game_services_sign_in=perhaps"},
         "--setting game_services_sign_in takes succeed, fail or never, not 'perhaps'"},
        {{"--setting", "game_services_sign_in=succeed|fail"}, "not 'succeed|fail'"},
        // A window's size: two whole numbers, neither 0 nor past the largest.
        {{"--window-size", "1080"}, "--window-size needs WIDTHxHEIGHT, each 1 to 16384, not"},
        {{"--window-size", "1080x"}, "not '1080x'"},
        {{"--window-size", "x2340"}, "not 'x2340'"},
        {{"--window-size", "0x2340"}, "not '0x2340'"},
        {{"--window-size", "1080x2340x3"}, "not '1080x2340x3'"},
        {{"--window-size", "1080X2340"}, "not '1080X2340'"},
        {{"--window-size", "-1080x2340"}, "not '-1080x2340'"},
        {{"--window-size", "16385x2340"}, "not '16385x2340'"},
        {{"--window-size", "1080x99999999999999999999"}, "not '1080x99999999999999999999'"},
        // Insets: exactly four, each a whole number of pixels.
        {{"--safe-area", "100,0,80"}, "--safe-area needs TOP,RIGHT,BOTTOM,LEFT in pixels, each 0"},
        {{"--safe-area", "100,0,80,0,0"}, "not '100,0,80,0,0'"},
        {{"--safe-area", "100,,80,0"}, "not '100,,80,0'"},
        {{"--safe-area", "100,0,-80,0"}, "not '100,0,-80,0'"},
        {{"--safe-area", "100.5,0,80,0"}, "not '100.5,0,80,0'"},
        {{"--safe-area", "100,0,80,4097"}, "not '100,0,80,4097'"},
        {{"--safe-area", ""}, "--safe-area needs TOP,RIGHT,BOTTOM,LEFT"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseCommandLine(c.args);
        // A line that is wrongly accepted with an empty error fails here as well, because no
        // fragment is found in an empty string. EXPECT lets the remaining cases run, and the first
        // argument and the actual error tell which case failed.
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.args[0] << ": " << r.error;
    }
}

// Every option that takes a value takes it after '=' too, where it may begin with --.
TEST(CommandLine, EveryValueTakesTheEqualsFormEvenBeginningWithDashes) {
    // The first '=' ends the option's name and the rest is its value, so in
    // "--setting=rate_url=--x" the second '=' separates the key from the value. Values that look
    // like real options, such as --headless and --frames, are used to show that they are not
    // parsed as such.
    ParseResult r = ParseCommandLine(
        {"--frames=9", "--seed=8", "--data-dir=--headless", "--autoplay", "--autoplay-miss-after=7",
         "--autoplay-miss-step=6", "--runs=5", "--screenshot=--frames", "--push=--now",
         "--setting=rate_url=--x", "--setting=ads_fill=false"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.frames, 9u);
    EXPECT_EQ(r.options.seed, 8u);
    EXPECT_EQ(r.options.dataDir, "--headless");
    // The text "--headless" was taken as the folder's name only and did not switch the headless
    // option on as well.
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.autoplayMissAfter, 7u);
    EXPECT_EQ(r.options.autoplayMissStep, 6u);
    EXPECT_EQ(r.options.runs, 5u);
    EXPECT_EQ(r.options.screenshot, "--frames");
    EXPECT_EQ(r.options.push, "--now");
    // The settings are kept as a list in the order given, so the comparison covers the order as
    // well as the pairs.
    EXPECT_EQ(r.options.settings, (std::vector<std::pair<std::string, std::string>>{
                                      {"rate_url", "--x"}, {"ads_fill", "false"}}));
    // A value that only has a dash, not two, is still the next argument's.
    EXPECT_EQ(ParseCommandLine({"--screenshot", "-shot.png"}).options.screenshot, "-shot.png");
    EXPECT_EQ(ParseCommandLine({"--push", "-"}).options.push, "-");
}

// What each checked setting allows, at its edges; free text takes anything.
TEST(CommandLine, EveryValueABuildSettingAllowsIsTaken) {
    // An empty value is fine for free text such as leaderboard_id, while "antialiasing=" is
    // refused in BadLinesSayWhatIsWrong. The value "--any thing" may begin with dashes here
    // because the argument itself begins with "ca_bundle=", and its space belongs to the same
    // argument.
    for (const char* good :
         {"antialiasing=auto", "antialiasing=0", "antialiasing=2", "antialiasing=4",
          "ads_fill=true", "ads_fill=false", "game_services_sign_in=succeed",
          "game_services_sign_in=fail", "game_services_sign_in=never", "share_permission=granted",
          "share_permission=denied", "share_permission=denied_forever",
          "leaderboard_id=", "ca_bundle=--any thing", "installed_packages=com.one, com.two",
          "push_external_user_id=player-1"}) {
        // Each setting is parsed in a line of its own, so exactly one entry is expected and no
        // case can hide another's error.
        ParseResult r = ParseCommandLine({"--setting", good});
        EXPECT_EQ(r.error, "") << good;
        ASSERT_EQ(r.options.settings.size(), 1u) << good;
    }
}

// The accepting side of the range checks. --frames and --seed take the full unsigned 64-bit range,
// but --autoplay-miss-after stops at 2147483647, the largest signed 32-bit number; one more is
// refused in BadLinesSayWhatIsWrong.
TEST(CommandLine, TheLargestNumbersEachFlagTakesAreAccepted) {
    ParseResult r =
        ParseCommandLine({"--autoplay", "--autoplay-miss-after", "2147483647", "--frames",
                          "18446744073709551615", "--seed", "18446744073709551615"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.autoplayMissAfter, 2147483647u);
    EXPECT_EQ(r.options.frames, UINT64_MAX);
    EXPECT_EQ(r.options.seed, UINT64_MAX);
}

// The four insets all differ, so two swapped sides would show. The options are also read from an
// empty line, which pins the default window of 720 by 1280 without insets.
TEST(CommandLine, AWindowSizeAndSafeAreaAreTakenInTheirOrder) {
    ParseResult r = ParseCommandLine({"--window-size", "1080x2340", "--safe-area=132,4,96,8"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.windowWidth, 1080);
    EXPECT_EQ(r.options.windowHeight, 2340);
    EXPECT_EQ(r.options.safeArea, (Insets{132, 4, 96, 8})) << "top, right, bottom, left";
    const Options plain = ParseCommandLine({}).options;
    EXPECT_EQ(plain.windowWidth, 720);
    EXPECT_EQ(plain.windowHeight, 1280);
    EXPECT_EQ(plain.safeArea, Insets{});
    // The edges of both ranges: 16384 is the largest window side and 1 the smallest, and an inset
    // may be anything from 0 to 4096. The next values up, 16385 and 4097, are among the refused
    // lines.
    const ParseResult largest =
        ParseCommandLine({"--window-size=16384x1", "--safe-area=4096,0,0,0"});
    ASSERT_EQ(largest.error, "");
    EXPECT_EQ(largest.options.windowWidth, 16384);
    EXPECT_EQ(largest.options.safeArea.top, 4096);
}

TEST(CommandLine, ShortHelpAndVersionAreTheLongOnes) {
    EXPECT_TRUE(ParseCommandLine({"-h"}).options.help);
    EXPECT_TRUE(ParseCommandLine({"-v"}).options.version);
    // Guards against a short form that sets more than its own option.
    EXPECT_FALSE(ParseCommandLine({"-h"}).options.version);
    EXPECT_NE(UsageText().find("-h, --help"), std::string::npos);
    EXPECT_NE(UsageText().find("-v, --version"), std::string::npos);
}

// The shipped file holds every setting the game reads, each with a value its rule allows, and
// the command line overrides each of them and no other.
TEST(CommandLine, EveryShippedBuildSettingCanBeOverriddenAndNoOther) {
    std::ifstream in(std::string(VEXLOR_ASSETS) + "/build-settings.json");
    // The ordered form keeps the keys as they stand in the file; plain json would sort them and
    // the order check below would fail. A missing or broken file makes parse throw, which fails
    // the test.
    const nlohmann::ordered_json shipped = nlohmann::ordered_json::parse(in);
    std::vector<std::string> known, inFile;
    // The rules are the parser's side of the comparison, and the keys collected from the file
    // below are the other.
    for (const BuildSettings::Rule& rule : BuildSettings::Rules()) known.push_back(rule.key);
    for (const auto& [key, value] : shipped.items()) {
        inFile.push_back(key);
        // Reading the value as a string throws for any other JSON type, so numbers and booleans
        // must be quoted in the file, as in "4" or "true".
        const std::string line = key + "=" + value.get<std::string>();
        // The shipped value goes through the same check as one typed by a user, so a default that
        // its own rule refuses is caught here.
        EXPECT_EQ(ParseCommandLine({"--setting", line}).error, "") << line;
    }
    // Comparing the whole lists catches a key that is missing on either side as well as one that
    // has moved. A new setting therefore needs both a rule and a line in the file, at the same
    // place.
    EXPECT_EQ(known, inFile) << "in the same order";
    // The key lacks the last letter of installed_packages, so this shows that a key must match in
    // full and that a beginning is not enough.
    EXPECT_NE(ParseCommandLine({"--setting", "installed_package=x"}).error, "");
}

// The flags are written out by hand, so a new option has to be added to this list before the test
// covers its line in the usage text.
TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = UsageText();
    for (const char* flag :
         {"--help", "--version", "--headless", "--frames", "--seed", "--data-dir", "--autoplay",
          "--autoplay-miss-after", "--autoplay-miss-step", "--runs", "--screenshot",
          "--window-size", "--safe-area", "--push", "--setting"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace vx
