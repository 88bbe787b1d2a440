#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "platform/sys/SysTestSupport.h"
#include "storage/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

using Result = vx::test::GameRun;

Result Vexlor(const std::string& dir, const std::string& args) {
    return vx::test::RunGame("--data-dir " + dir + " " + args);
}

// The game on a settings file it may read but not write (its header asks for a newer SQLite to
// write it): it plays, shows the best it read, leaves the file alone and says so in its log.
TEST(StorageRun, TheGamePlaysOnAFileItCannotWriteAndLeavesItAlone) {
    vx::test::TempFolder folder;
    const std::string db = folder / "settings.db";
    {
        vx::SettingsStore s;
        ASSERT_TRUE(s.Open(db));
        s.SetInt("best_score_key", 30);
    }
    std::string bytes = vx::test::ReadText(db);
    bytes[18] = 3;
    vx::test::WriteText(db, bytes);

    const Result r = Vexlor(
        folder.path(), "--headless --autoplay --autoplay-miss-after 40 --seed 7 --frames 72000");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("score=40"), std::string::npos) << r.out;
    EXPECT_TRUE(vx::test::ReadText(db) == bytes) << "the file was changed";
    const std::string log = vx::test::ReadText(folder / "vexlor.log");
    EXPECT_NE(log.find("kept in memory"), std::string::npos) << log;
    EXPECT_EQ(log.find("moved aside"), std::string::npos) << log;
}

// Under an open umask the data folder the game makes, and every file in it, are the player's
// alone; so is a picture it saves.
TEST(StorageRun, TheDataFolderAndItsFilesAreThePlayersAlone) {
    vx::test::TempFolder folder;
    const std::string data = folder / "new";
    const std::string openUmask = "sh -c 'umask 000; exec \"$0\" \"$@\"'";
    const Result r = vx::test::RunGame(
        "--data-dir " + data + " --headless --autoplay --frames 600 --seed 7", openUmask);
    ASSERT_EQ(r.code, 0) << r.out;
    const Result shot =
        vx::test::RunGame("--data-dir " + data + " --frames 2 --screenshot " + data + "/shot.png",
                          "SDL_VIDEODRIVER=offscreen " + openUmask);
    ASSERT_EQ(shot.code, 0) << shot.out;
    const auto others = fs::perms::group_all | fs::perms::others_all;
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
    std::vector<std::string> seen;
    for (const auto& e : fs::directory_iterator(data)) {
        seen.push_back(e.path().filename().string());
        EXPECT_EQ(e.status().permissions() & others, fs::perms::none) << e.path();
    }
    for (const char* expected :
         {"settings.db", "settings.lock", "vexlor.log", "analytics.jsonl", "shot.png"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
}

TEST(StorageRun, ANumberBeyondItsFlagsRangeExitsWithTwo) {
    vx::test::TempFolder folder;
    for (const char* args : {"--autoplay-miss-after 4294967296", "--frames 18446744073709551616"})
        EXPECT_EQ(Vexlor(folder.path(), std::string("--headless ") + args).code, 2) << args;
}

}  // namespace
