#include "sys/BuildSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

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

}  // namespace
}  // namespace vx
