#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

#include "gameplay/GlobalData.h"
#include "support/EngineFixture.h"
#include "storage/SettingsStore.h"
#include "sys/Random.h"

namespace vx::test {

// An engine, a settings store in a folder of its own and a seeded random generator; the
// game-state flags are cleared and the time scale is 1. Tests of game classes derive from it and
// reset the static data of the classes they use in their own SetUp.
class GameFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("vexlor-test-" + std::string(info->test_suite_name()) + "-" + info->name() +
                  "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SettingsStore::Get().Open((folder / "settings.db").string());
        Random::Seed(1234);
        ResetFlags();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        SettingsStore::Get().Close();
        std::filesystem::remove_all(folder);
    }
    static void ResetFlags() {
        GlobalData::isInGamePlay = GlobalData::isToStartTap = GlobalData::isToSwitch = false;
        GlobalData::isGameOver = GlobalData::isInPause = false;
    }

    std::filesystem::path folder;
};

}  // namespace vx::test
