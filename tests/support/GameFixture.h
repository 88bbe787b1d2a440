#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/GameStatics.h"
#include "sdk/Analytics.h"
#include "storage/DataFolder.h"
#include "storage/SettingsStore.h"
#include "support/EngineFixture.h"
#include "support/RecordingSounds.h"
#include "sys/Random.h"

namespace vx::test {

// An engine, a data folder and a settings store of its own, a seeded random generator and the
// game's static data as at program start (GameStatics::Reset) (the time scale is the new engine's
// 1). The engine's sound sink and analytics are recorders the test reads (`sounds`, `analytics`);
// a fixture of the device's own analytics file clears `recordAnalytics` when it is made.
class GameFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->context().SetAudio(&sounds);
        if (recordAnalytics) engine->context().SetAnalytics(&analytics);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("vexlor-test-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetDataFolderOverride(folder.string());  // what the game writes stays in the test's folder
        SettingsStore::Get().Open((folder / "settings.db").string());
        Random::Seed(1234);
        GameStatics::Reset();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        SettingsStore::Get().Close();
        SetDataFolderOverride("");
        std::filesystem::remove_all(folder);
    }

    // The screen views and the events sent so far, oldest first.
    std::vector<std::string> Screens() const { return analytics.screens(); }
    std::vector<std::string> Events() const { return analytics.events(); }
    // The newest of them; empty when there is none.
    std::string LastScreen() const { return Last(Screens()); }
    std::string LastEvent() const { return Last(Events()); }

    std::filesystem::path folder;
    bool recordAnalytics = true;
    RecordingSounds sounds;
    RecordingAnalytics analytics;

  private:
    static std::string Last(const std::vector<std::string>& list) {
        return list.empty() ? std::string() : list.back();
    }
};

}  // namespace vx::test
