/*
 * Runs a settings store in several processes at once against one database file. Each test starts
 * child processes and uses pipes to hold them at a chosen point, so that opens, writes and locks
 * overlap as intended. Children report trouble through their exit code, and the parent reads the
 * file over a separate raw connection once they are done. The last test instead measures how many
 * frames a store gets through while another process holds SQLite's write lock.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/storage/ChildProcess.h"
#include "platform/storage/RawQuery.h"
#include "platform/sys/SysTestSupport.h"
#include "storage/SettingsStore.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

using test::QueryRaw;

using test::ExitOf;
using test::Pipe;
using test::Spawn;

// Sorted because directory iteration comes in no fixed order, while callers compare the whole
// list.
std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsStoreProcesses : public ::testing::Test {
  protected:
    test::TempFolder folder;
    test::LogCapture log;
    test::QuietStderr quiet;
};

TEST_F(SettingsStoreProcesses, TwoStartingTogetherOnAnEmptyFolderMakeOneDatabaseWithTheHigherBest) {
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const std::string dir = folder / std::to_string(round);
        const std::string path = dir + "/settings.db";
        Pipe go;
        pid_t pids[2];
        for (int k = 0; k < 2; ++k)
            pids[k] = Spawn([&, k] {
                go.Wait();
                SettingsStore s;
                s.Open(path);
                // Either child may write first, and 50 has to win both ways: 40 then 50 raises, 50
                // then 40 leaves it.
                s.RaiseInt("best", k == 0 ? 40 : 50);
                s.SetInt("child." + std::to_string(k), 1);
                s.Close();
            });
        go.Send(2);
        for (pid_t pid : pids) ASSERT_EQ(ExitOf(pid), 0);
        // An exact list, so a leftover -wal, -shm or moved-aside file fails the round too.
        ASSERT_EQ(Files(dir), (std::vector<std::string>{"settings.db", "settings.lock"}));
        // Sorted by key the rows are best, child.0 and child.1, which gives "50|1|1" when neither
        // child's write was lost.
        ASSERT_EQ(QueryRaw(path, "SELECT int_value FROM settings ORDER BY key"), "50|1|1");
    }
}

TEST_F(SettingsStoreProcesses, TwoReachingBestNAndNPlusOneTogetherKeepNPlusOne) {
    const std::string path = folder / "settings.db";
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        // Steps by two, so that n - 1 is just what the round before left: round 0 ends at 101, and
        // round 1 starts from 102 - 1 = 101.
        const int n = 100 + 2 * round;
        {
            SettingsStore s;
            ASSERT_TRUE(s.Open(path));
            s.SetInt("best", n - 1);
        }
        Pipe opened, go;
        pid_t pids[2];
        for (int k = 0; k < 2; ++k)
            pids[k] = Spawn([&, k] {
                SettingsStore s;
                s.Open(path);
                opened.Send();
                go.Wait();
                // Both children opened while best was n - 1, so both must be told they raised it,
                // even the one with n if n + 1 reached the file first.
                if (!s.RaiseInt("best", n + k)) _exit(3);
                s.Close();
            });
        // Waits for both opens; otherwise a late child could open after the other's raise and
        // start from the new value.
        opened.Wait(2);
        go.Send(2);
        for (pid_t pid : pids) ASSERT_EQ(ExitOf(pid), 0);
        ASSERT_EQ(QueryRaw(path, "SELECT int_value FROM settings WHERE key = 'best'"),
                  std::to_string(n + 1));
    }
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

TEST_F(SettingsStoreProcesses, ASecondInstanceTakesOverTheFileWhenTheFirstCloses) {
    const std::string path = folder / "settings.db";
    Pipe opened, close;
    const pid_t first = Spawn([&] {
        SettingsStore s;
        if (!s.Open(path)) _exit(3);
        s.SetInt("coins", 5);
        opened.Send();
        close.Wait();
    });
    opened.Wait();
    SettingsStore second;
    EXPECT_FALSE(second.Open(path));
    EXPECT_TRUE(log.Contains("another Vexlor is using")) << log.All();
    EXPECT_EQ(second.GetInt("coins"), 5) << "it reads what the first wrote";
    second.SetInt("gems", 2);
    EXPECT_FALSE(second.RetryNow());
    close.Send();
    // The first store has surely let go of the file only once its process has ended, so the retry
    // comes after this.
    ASSERT_EQ(ExitOf(first), 0);
    EXPECT_TRUE(second.RetryNow());
    second.Close();
    EXPECT_EQ(QueryRaw(path, "SELECT key || '=' || int_value FROM settings ORDER BY key"),
              "coins=5|gems=2");
}

// A frame is one store write and one Tick, as the game does at most; another program holds the
// write lock for a set time meanwhile. Had a frame waited on the lock (a busy time-out), that
// time would have passed in a few frames.
TEST_F(SettingsStoreProcesses, FramesDoNotWaitOnALockedDatabase) {
    const std::string path = folder / "settings.db";
    {
        SettingsStore s;
        ASSERT_TRUE(s.Open(path));
        s.SetInt("frame", 0);
    }
    constexpr int kHoldMs = 600;
    constexpr int kFrameBudgetMs = 16;
    Pipe take, taken;
    // Started before the parent opens its store, because an SQLite connection must not be carried
    // across a fork.
    const pid_t other = Spawn([&] {
        take.Wait();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // IMMEDIATE takes the write lock at once, without waiting for a first write.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
        taken.Send();
        std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });

    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetRetryInterval(std::chrono::milliseconds(0));  // every frame tries the file again
    take.Send();
    taken.Wait();
    int frames = 0, heldFrames = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so the loop lasts as long as the
    // child does and also reaps it.
    for (int status = 0; waitpid(other, &status, WNOHANG) == 0; ++frames) {
        store.SetInt("frame", frames);
        store.RaiseInt("best", frames);
        store.Tick();
        heldFrames += store.inMemoryOnly();
    }
    // Integer division makes this 600 / 16 = 37 frames.
    EXPECT_GE(frames, kHoldMs / kFrameBudgetMs);
    EXPECT_GE(heldFrames, kHoldMs / kFrameBudgetMs) << "the lock was held for those frames";
    // Nothing was lost: the next frame writes them all.
    store.SetInt("frame", frames);
    EXPECT_FALSE(store.inMemoryOnly()) << log.All();
    // Sorted by key, best comes before frame. After 1000 loops best is 999, from the last one, and
    // frame is 1000, from the write above.
    EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings ORDER BY key"),
              std::to_string(frames - 1) + "|" + std::to_string(frames));
}

}  // namespace
}  // namespace vx
