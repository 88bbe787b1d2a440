#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

#include "foundation/GameStatics.h"
#include "storage/DataFolder.h"
#include "storage/SettingsStore.h"
#include "support/EngineFixture.h"
#include "sys/Random.h"

namespace vx::test {

// An engine, a data folder and a settings store of its own, a seeded random generator and the
// game's static data as at program start (GameStatics::Reset) (the time scale is the new engine's
// 1).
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

    std::filesystem::path folder;
};

}  // namespace vx::test
