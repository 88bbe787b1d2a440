#include "sys/BuildSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/storage/SyscallFaults.h"
#include "platform/sys/SysTestSupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

TEST(BuildSettings, AGoodFileLoadsItsTextsAndSkipsTheRest) {
    test::TempFolder folder;
    test::LogCapture log;
    test::QuietStderr quiet;
    test::WriteText(folder / "b.json",
                    R"({"bs_good_id": "abc", "bs_good_n": 5, "bs_good_url": "https://x/?a=[1]"})");
    BuildSettings::Set("bs_good_url", "from the command line");
    EXPECT_TRUE(BuildSettings::Load(folder / "b.json"));
    EXPECT_EQ(BuildSettings::Get("bs_good_id"), "abc");
    EXPECT_EQ(BuildSettings::Get("bs_good_n"), "");
    EXPECT_EQ(BuildSettings::Get("bs_good_url"), "from the command line");
    EXPECT_TRUE(log.Contains("'bs_good_n' is not a text")) << log.All();
}

// Every bad file is one line in the log and leaves the settings as they were.
TEST(BuildSettings, EveryBadFileIsOneClearLineAndTheDefaults) {
    struct Case {
        const char* name;
        std::function<std::string(const test::TempFolder&)> make;  // the path to load
        const char* says;
    };
    const Case cases[] = {
        {"missing", [](const auto& f) { return f / "none.json"; }, "no build settings file"},
        {"a folder",
         [](const auto& f) {
             fs::create_directories(f / "dir.json");
             return f / "dir.json";
         },
         "it is not a file"},
        {"a device", [](const auto&) { return std::string("/dev/zero"); }, "it is not a file"},
        {"unreadable",
         [](const auto& f) {
             test::WriteText(f / "secret.json", R"({"bs_bad": "leaked"})");
             chmod((f / "secret.json").c_str(), 0);
             return f / "secret.json";
         },
         "Permission denied"},
        {"huge",
         [](const auto& f) {
             test::WriteText(f / "huge.json",
                             "{\"bs_bad\": \"" + std::string(3 << 20, 'x') + "\"}");
             return f / "huge.json";
         },
         "larger than 1024 KiB"},
        {"deeply nested",
         [](const auto& f) {
             test::WriteText(f / "deep.json", "{\"bs_bad\": " + std::string(200000, '[') +
                                                  std::string(200000, ']') + "}");
             return f / "deep.json";
         },
         "nested too deeply"},
        {"not an object",
         [](const auto& f) {
             test::WriteText(f / "list.json", R"(["bs_bad", "x"])");
             return f / "list.json";
         },
         "is not a JSON object"},
        {"not JSON",
         [](const auto& f) {
             test::WriteText(f / "text.json", R"({"bs_bad": "leaked", )");
             return f / "text.json";
         },
         "is not a JSON object"},
    };
    {
        test::TempFolder folder;
        test::WriteText(folder / "good.json", R"({"bs_bad": "default"})");
        ASSERT_TRUE(BuildSettings::Load(folder / "good.json"));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::AsOrdinaryUser user(folder.path());
        const std::string path = c.make(folder);
        test::LogCapture log;
        test::QuietStderr quiet;
        EXPECT_FALSE(BuildSettings::Load(path));
        ASSERT_EQ(log.lines().size(), 1u) << log.All();
        EXPECT_NE(log.lines()[0].find(c.says), std::string::npos) << log.All();
        EXPECT_EQ(log.lines()[0].rfind("settings: ", 0), 0u);
        EXPECT_FALSE(log.Contains("leaked"));
        EXPECT_EQ(BuildSettings::Get("bs_bad"), "default");
    }
}

// A checked setting's value that its rule does not allow gives way to the default, with one line
// that names what is allowed and never the value; the rule is the command line's.
TEST(BuildSettings, AValueASettingDoesNotAllowIsOneLineAndTheDefault) {
    struct Case {
        const char* key;
        const char* json;  // the value as the file writes it
        const char* becomes;
        const char* says;  // "" for no line
    };
    const Case cases[] = {
        {"antialiasing", R"("banana")", "auto",
         "'antialiasing' in bs.json is not auto, 0, 2 or 4; the default auto is used"},
        {"antialiasing", R"("16")", "auto", "is not auto, 0, 2 or 4"},
        {"antialiasing", R"("8")", "auto", "is not auto, 0, 2 or 4"},
        {"antialiasing", R"("")", "auto", "is not auto, 0, 2 or 4"},
        {"antialiasing", "4", "auto", "'antialiasing' is not a text; the default auto is used"},
        {"antialiasing", R"("0")", "0", ""},
        {"antialiasing", R"("4")", "4", ""},
        {"ads_fill", R"("maybe")", "true", "is not true or false; the default true is used"},
        {"ads_fill", "false", "true", "'ads_fill' is not a text; the default true is used"},
        {"ads_fill", R"("false")", "false", ""},
        {"share_permission", R"("sometimes")", "granted",
         "is not granted, denied or denied_forever; the default granted is used"},
        {"share_permission", R"("denied_forever")", "denied_forever", ""},
        {"game_services_sign_in", R"("perhaps")", "succeed",
         "is not succeed, fail or never; the default succeed is used"},
        {"game_services_sign_in", R"("never")", "never", ""},
        // Free text: ids and addresses are whatever the file says.
        {"leaderboard_id", R"("any thing")", "any thing", ""},
        {"web_api_url", R"("not an address")", "not an address", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.json);
        test::LogCapture log;
        ASSERT_TRUE(
            BuildSettings::LoadText(std::string("{\"") + c.key + "\": " + c.json + "}", "bs.json"));
        EXPECT_EQ(BuildSettings::Get(c.key), c.becomes);
        if (*c.says) {
            ASSERT_EQ(log.lines().size(), 1u) << log.All();
            EXPECT_NE(log.lines()[0].find(c.says), std::string::npos) << log.All();
            EXPECT_EQ(log.lines()[0].rfind("settings: build setting '", 0), 0u) << log.All();
            for (const char* value : {"banana", "maybe", "sometimes", "perhaps", "16"})
                EXPECT_FALSE(log.Contains(value)) << "a value is never logged";
        } else {
            EXPECT_EQ(log.lines().size(), 0u) << log.All();
        }
    }
}

// Each rule allows what the game acts on and nothing else.
TEST(BuildSettings, TheRulesAllowExactlyWhatTheGameActsOn) {
    struct Case {
        const char* key;
        std::vector<std::string> good, bad;
        const char* allowed;
    };
    const Case cases[] = {
        {"antialiasing",
         {"auto", "0", "2", "4"},
         {"", "1", "3", "8", "16", "04", "-1", "+4", "4x", " 4", "Auto", "auto ", "auto|0"},
         "auto, 0, 2 or 4"},
        {"ads_fill", {"true", "false"}, {"", "True", "1", "yes", "true "}, "true or false"},
        {"game_services_sign_in",
         {"succeed", "fail", "never"},
         {"", "success", "succeed|fail", "|"},
         "succeed, fail or never"},
        {"share_permission",
         {"granted", "denied", "denied_forever"},
         {"", "denied forever", "deny"},
         "granted, denied or denied_forever"},
        {"rate_url", {"", "https://x", "anything"}, {}, "an address"},
        {"ca_bundle", {"", "/etc/ssl/x.pem"}, {}, "a file"},
        {"installed_packages", {"", "com.one, com.two"}, {}, "any text"},
        {"push_external_user_id", {"", "player-1"}, {}, "any text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const BuildSettings::Rule* rule = BuildSettings::RuleFor(c.key);
        ASSERT_NE(rule, nullptr);
        for (const std::string& v : c.good) EXPECT_TRUE(BuildSettings::Accepts(*rule, v)) << v;
        for (const std::string& v : c.bad) EXPECT_FALSE(BuildSettings::Accepts(*rule, v)) << v;
        EXPECT_EQ(BuildSettings::AllowedText(*rule), c.allowed);
        // The fallback of a checked setting is allowed by its own rule.
        EXPECT_TRUE(BuildSettings::Accepts(*rule, rule->fallback));
    }
    EXPECT_EQ(BuildSettings::RuleFor("installed_package"), nullptr);
}

}  // namespace
}  // namespace vx
