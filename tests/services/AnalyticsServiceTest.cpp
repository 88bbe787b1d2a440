/*
 * Checks two ends of the game's statistics: the static AnalyticsService, whose reports land in a
 * recorder, and DesktopAnalytics, which appends JSON lines to a file. The recorder is installed in
 * the engine's context, so a test can compare what was sent entry by entry. The file tests work in
 * temporary folders of their own and read the file back while its writer still exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Engine.h"
#include "sdk/Analytics.h"
#include "sdk/ScreenTracker.h"
#include "services/AnalyticsService.h"
#include "support/GameFixture.h"

namespace {

using Entry = vx::RecordingAnalytics::Entry;

class Statistics : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The context is given the address of a fixture member, so the recorder is still there
        // during TearDown and is empty at the start of each test.
        engine->context().Install<vx::Analytics>(&sent);
    }
    vx::RecordingAnalytics sent;
};

TEST_F(Statistics, ScreenViewsNeedTheTrackerEventsDoNot) {
    AnalyticsService::Report(AnalyticsService::MENU_SCENE);
    AnalyticsService::ReprotToUA(AnalyticsService::UA_RATE_CLICKED);
    EXPECT_EQ(sent.sent, (std::vector<Entry>{{Entry::Event, "RATE_CLICKED"}}))
        << "without a tracker in the scene no screen view goes out, and nothing fails";

    vx::SceneObject* tracker = engine->Create("tracker");
    tracker->AddComponent<vx::ScreenTracker>();
    AnalyticsService::Report(AnalyticsService::PAUSE_SCENE);
    EXPECT_EQ(sent.sent.back(), (Entry{Entry::Screen, "Vexlor - Pause"}));

    engine->Destroy(tracker);
    // Lets the destruction take effect before the next report is made.
    Step();
    const size_t before = sent.sent.size();
    AnalyticsService::Report(AnalyticsService::GAME_OVER_SCENE);
    EXPECT_EQ(sent.sent.size(), before) << "the tracker went with its object";
}

TEST(DesktopAnalytics, WritesAJsonLinePerViewAndDropsWhatItCannotWrite) {
    // The process id keeps test runs that overlap out of each other's folder; remove_all then
    // clears what an earlier process with the same id may have left.
    const auto dir =
        std::filesystem::temp_directory_path() / ("vexlor-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vx::DesktopAnalytics file((dir / "analytics.jsonl").string());
    file.LogScreen("Vexlor - Menu");
    file.SendCustomEvent("FREE_GIFT_OFFERED");
    std::ifstream in(dir / "analytics.jsonl");
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_FALSE(std::getline(in, third));
    // Only the beginning of each line is compared, because the time that follows differs from run
    // to run.
    EXPECT_EQ(first.rfind(R"({"kind":"screen","name":"Vexlor - Menu","time":")", 0), 0u) << first;
    EXPECT_EQ(second.rfind(R"({"kind":"event","name":"FREE_GIFT_OFFERED","time":")", 0), 0u)
        << second;

    vx::DesktopAnalytics nowhere((dir / "missing" / "analytics.jsonl").string());
    nowhere.LogScreen("Vexlor - Menu");  // logged once, dropped, no harm
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

TEST(DesktopAnalytics, AFullFileIsMovedAsideAndOnlyOneOldOneIsKept) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vexlor-analytics-cap-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto path = dir / "analytics.jsonl";
    constexpr long long kCap = 2000;
    vx::DesktopAnalytics file(path.string(), kCap);
    // Each line is longer than 40 bytes, so 200 of them come to over 8,000 and pass the cap of
    // 2,000 several times. Only repeated moves can show that a second old file is never made.
    for (int i = 0; i < 200; ++i) file.SendCustomEvent("EVENT_" + std::to_string(i));
    EXPECT_LE(std::filesystem::file_size(path), static_cast<uintmax_t>(kCap));
    ASSERT_TRUE(std::filesystem::exists(dir / "analytics.jsonl.1"));
    EXPECT_LE(std::filesystem::file_size(dir / "analytics.jsonl.1"), static_cast<uintmax_t>(kCap));
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl.2"));
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    EXPECT_NE(last.find("EVENT_199"), std::string::npos) << "the newest line is in the file";
    EXPECT_EQ(std::filesystem::status(path).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    std::filesystem::remove_all(dir);
}

}  // namespace
