#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/DesktopServices.h"
#include "core/EngineContext.h"
#include "foundation/GameStatics.h"
#include "sdk/Analytics.h"
#include "storage/DataFolder.h"
#include "storage/SettingsStore.h"
#include "support/EngineFixture.h"
#include "support/RecordingSounds.h"
#include "sys/Random.h"

namespace vx::test {

// An engine with the desktop's services installed over a data folder and a settings store of its
// own (app/DesktopServices.h, as the program has them), a seeded random generator and the game's
// static data as at program start (GameStatics::Reset) (the time scale is the new engine's 1).
// A test hands in a double over one of them with engine->context().Install<Interface>(&double).
// The engine's sound sink and analytics are recorders the test reads (`sounds`, `analytics`);
// a fixture of the device's own analytics file clears `recordAnalytics` when it is made.
class GameFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("vexlor-test-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetDataFolderOverride(folder.string());  // what the game writes stays in the test's folder
        settingsPath = folder / "settings.db";
        desktopServices = std::make_unique<DesktopServices>(settingsPath.string());
        desktopServices->Install(*engine);
        InstallRecorders();
        Random::Seed(1234);
        GameStatics::Reset();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        desktopServices.reset();  // the settings store closes last
        SetDataFolderOverride("");
        std::filesystem::remove_all(folder);
    }

    SettingsStore& settings() { return desktopServices->settings(); }

    // A start of the program again on the same data folder: the engine goes, then its services
    // (the settings store closes), and both are made anew, the store opening `settingsPath`.
    void Restart() {
        engine.reset();
        desktopServices.reset();
        desktopServices = std::make_unique<DesktopServices>(settingsPath.string());
        engine = std::make_unique<Engine>();
        desktopServices->Install(*engine);
        InstallRecorders();
    }

    std::filesystem::path folder;
    std::filesystem::path settingsPath;  // the settings file a start opens
    std::unique_ptr<DesktopServices> desktopServices;

    // The screen views and the events sent so far, oldest first.
    std::vector<std::string> Screens() const { return analytics.screens(); }
    std::vector<std::string> Events() const { return analytics.events(); }
    // The newest of them; empty when there is none.
    std::string LastScreen() const { return Last(Screens()); }
    std::string LastEvent() const { return Last(Events()); }

    bool recordAnalytics = true;
    RecordingSounds sounds;
    RecordingAnalytics analytics;

  private:
    void InstallRecorders() {
        engine->context().Install<AudioOutput>(&sounds);
        if (recordAnalytics) engine->context().Install<Analytics>(&analytics);
    }
    static std::string Last(const std::vector<std::string>& list) {
        return list.empty() ? std::string() : list.back();
    }
};

}  // namespace vx::test
