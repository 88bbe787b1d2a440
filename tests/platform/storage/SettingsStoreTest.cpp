/*
 * Exercises one settings store through its whole life: plain values, transactions, sudden death of
 * the process, and files that are damaged, locked or unusable. The tests write through the store
 * and check the outcome by other routes as well, such as a raw SQLite connection, a fresh store on
 * the same path, the file names in the folder or the captured log. Tests that fork close the
 * fixture's store first, since an SQLite connection must not be used across a fork. The recovery
 * tests run one body over a table of bad files, each built by its own function.
 */
#include "storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <thread>

#include "core/Engine.h"
#include "core/EngineContext.h"
#include "platform/storage/RawQuery.h"
#include "platform/sys/SysTestSupport.h"
#include "storage/DataFolder.h"
#include "support/AllocationCounter.h"
#include "sys/Clock.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

using test::QueryRaw;

// Works on a connection of its own, so an open store isn't told of the change. A failed ASSERT
// here leaves only this helper, not the test that called it.
void ExecRaw(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    // Closes while `log` and `quiet` still exist: they are declared after the store and so are
    // destroyed before it.
    void TearDown() override { store.Close(); }

    // Gives the matching names in sorted order. rfind with position 0 can match only at the start
    // of the name, so an empty prefix lists the whole folder.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Runs `child` in a forked process that must die by SIGKILL (it raises it itself, or the
    // parent sends it); the parent's store stays closed meanwhile.
    template <class Child>
    void RunUntilKilled(Child child) {
        // Must come before the fork, or the child would inherit an open SQLite connection.
        store.Close();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            child();
            // _exit skips destructors and the test framework's own exit work, which belong to the
            // parent. The code 3 then shows up in the parent's failure message.
            _exit(3);  // the child should not get here
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
    }

    test::TempFolder folder;
    // Built from `folder`, so it has to be declared after it.
    const std::string path = folder / "settings.db";
    SettingsStore store;
    test::LogCapture log;
    test::QuietStderr quiet;
};

// ---- values ---------------------------------------------------------------------------------

TEST_F(SettingsStoreTest, AbsentKeysReadAsDefaults) {
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("coins"), 0);
    EXPECT_EQ(store.GetString("name"), "");
    EXPECT_FALSE(store.HasKey("coins"));
    store.DeleteKey("coins");  // deleting an absent key is fine
    EXPECT_FALSE(store.HasKey("coins"));
}

TEST_F(SettingsStoreTest, IntsRoundTrip) {
    ASSERT_TRUE(store.Open(path));
    const std::vector<std::pair<std::string, int>> values = {
        {"zero", 0}, {"one", 1}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}, {"n", 123456}};
    for (const auto& [key, value] : values) store.SetInt(key, value);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(store.GetInt(key), value) << key;
        EXPECT_TRUE(store.HasKey(key)) << key;
    }
}

TEST_F(SettingsStoreTest, StringsRoundTripByteForByte) {
    ASSERT_TRUE(store.Open(path));
    // The "nul" entry passes its length, 4, because a plain C string would end after the "a". The
    // "empty" entry must still count as present, unlike an absent key that also reads as "".
    const std::vector<std::pair<std::string, std::string>> values = {
        {"empty", ""},
        {"plain", "hello"},
        {"unicode", "ünïcødé ✓ 日本"},
        {"nul", std::string("a\0b\0", 4)},
        {"lines", "one\ntwo\r\nthree"},
        {"big", std::string(100000, 'x')},
        {"date", "2026-12-23 13:05:09"},
    };
    for (const auto& [key, value] : values) store.SetString(key, value);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(store.GetString(key), value) << key;
        EXPECT_TRUE(store.HasKey(key)) << key;
    }
}

TEST_F(SettingsStoreTest, SettingAgainOverwrites) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 10);
    store.SetInt("coins", 25);
    store.SetString("name", "first");
    store.SetString("name", "second");
    EXPECT_EQ(store.GetInt("coins"), 25);
    EXPECT_EQ(store.GetString("name"), "second");
    // Four sets on two keys leave two rows, so a second set replaces the row and doesn't add one.
    EXPECT_EQ(QueryRaw(path, "SELECT count(*) FROM settings"), "2");
}

TEST_F(SettingsStoreTest, AKeyHoldsOneKindOfValue) {
    ASSERT_TRUE(store.Open(path));
    store.SetString("k", "12");
    // Text that looks like a number isn't converted: "12" reads as the int default, 0.
    EXPECT_EQ(store.GetInt("k"), 0);
    EXPECT_EQ(store.GetString("k"), "12");

    store.SetInt("k", 5);
    EXPECT_EQ(store.GetInt("k"), 5);
    EXPECT_EQ(store.GetString("k"), "");

    // Setting an empty string still replaces the 5. Both getters now give their defaults, so only
    // HasKey can tell this key from an absent one.
    store.SetString("k", "");
    EXPECT_EQ(store.GetInt("k"), 0);
    EXPECT_TRUE(store.HasKey("k"));
}

TEST_F(SettingsStoreTest, KeysAndValuesAreStoredVerbatim) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("guard", 99);
    const std::vector<std::string> tricky = {
        "'; DROP TABLE settings; --",
        "Robert'); DELETE FROM settings; --",
        "key'with'quotes",
        "double\"quote",
        "%",
        "_",
        "a%",
        "?1",
        ":name",
        "",
        " spaced ",
        "Coins",
        "coins",
    };
    for (size_t i = 0; i < tricky.size(); ++i) {
        // The + 1 keeps 0 out of the stored values, since 0 is also what a missing key reads as.
        store.SetInt(tricky[i], static_cast<int>(i) + 1);
        store.SetString("text:" + tricky[i], tricky[i]);
    }
    for (size_t i = 0; i < tricky.size(); ++i) {
        EXPECT_EQ(store.GetInt(tricky[i]), static_cast<int>(i) + 1) << tricky[i];
        EXPECT_EQ(store.GetString("text:" + tricky[i]), tricky[i]) << tricky[i];
    }
    EXPECT_EQ(store.GetInt("guard"), 99);
    EXPECT_FALSE(store.HasKey("ab"));  // "a%" is no pattern
    // Thirteen keys with two rows each, plus guard, make 27. A smaller count would mean that two
    // keys had been merged, for instance "Coins" with "coins".
    EXPECT_EQ(QueryRaw(path, "SELECT count(*) FROM settings"),
              std::to_string(2 * tricky.size() + 1));
}

TEST_F(SettingsStoreTest, DeletesOneKeyOrAll) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("a", 1);
    store.SetString("b", "two");
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a"), 0);
    EXPECT_EQ(store.GetString("b"), "two");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    store.SetInt("c", 3);
    EXPECT_EQ(store.GetInt("c"), 3);
}

TEST_F(SettingsStoreTest, SurvivesReopen) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 420);
    store.SetString("player", "vex");
    store.Close();
    EXPECT_FALSE(store.isOpen());

    // A new object has nothing in memory yet, so these values can come only from the file.
    SettingsStore again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(again.GetInt("coins"), 420);
    EXPECT_EQ(again.GetString("player"), "vex");
    EXPECT_EQ(again.path(), path);
    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt").empty());
}

TEST_F(SettingsStoreTest, UsesWriteAheadLogging) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("x", 1);
    // SQLite records WAL mode in the database file itself, which is why a separate connection sees
    // it too.
    EXPECT_EQ(QueryRaw(path, "PRAGMA journal_mode"), "wal");
}

// A burst of writes is folded back into the file as it goes: the -wal stays a few hundred
// kilobytes at most, where SQLite's defaults let it grow to four megabytes and keep it.
TEST_F(SettingsStoreTest, ABurstOfWritesLeavesASmallWriteAheadLog) {
    ASSERT_TRUE(store.Open(path));
    const std::string value(400, 'v');
    for (int burst = 0; burst < 3; ++burst) {
        store.Transact([&] {
            // The burst number at the end makes every value differ from the round before, so each
            // burst has about 2000 * 401 bytes of new text to write.
            for (int i = 0; i < 2000; ++i)
                store.SetString("burst." + std::to_string(i), value + std::to_string(burst));
        });
        // Small separate commits after the big one matter here: SQLite starts again at the front
        // of a log that has been folded back only when a later write comes.
        for (int i = 0; i < 20; ++i) store.SetInt("after." + std::to_string(i), burst);
    }
    const auto wal = fs::file_size(path + "-wal");
    EXPECT_LE(wal, 300u * 1024) << "bytes in the -wal after three bursts of 800 kB";
    EXPECT_EQ(store.GetString("burst.1999"), value + "2");
    store.Close();
    // The later bursts reuse the same keys, so 2000 burst rows and 20 after rows remain.
    EXPECT_EQ(QueryRaw(path, "SELECT count(*) FROM settings"), "2020");
}

// The player's settings are theirs alone: a new file and its -wal and -shm are made 0600 even
// under an open umask, and a file an older build left readable by others is closed to them.
TEST_F(SettingsStoreTest, TheFilesAreTheOwnersAlone) {
    // With a umask of 0 nothing is masked off, so tight permissions can't come from the
    // environment. The destructor puts the old mask back even when an ASSERT leaves the test
    // early, which matters because the umask belongs to the whole process.
    struct OpenUmask {
        mode_t before = umask(0);
        ~OpenUmask() { umask(before); }
    } open;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("x", 1);
    for (const char* file : {"", "-wal", "-shm"})
        EXPECT_EQ(fs::status(path + file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << "settings.db" << file;
    store.Close();
    // SQLite removes the -wal and -shm when the last connection closes, so they may be gone by
    // now.
    for (const char* file : {"", "-wal", "-shm"})
        if (fs::exists(path + file)) fs::permissions(path + file, fs::perms(0644));
    ASSERT_TRUE(store.Open(path));
    store.SetInt("x", 2);
    for (const char* file : {"", "-wal", "-shm"}) {
        if (!fs::exists(path + file)) continue;
        EXPECT_EQ(
            fs::status(path + file).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none)
            << "settings.db" << file << " after it was opened again";
    }
    EXPECT_EQ(store.GetInt("x"), 2);
}

TEST_F(SettingsStoreTest, OpensTheDefaultFileLazily) {
    test::ScopedEnv xdg("XDG_DATA_HOME", folder / "xdg");
    SettingsStore lazy;
    EXPECT_FALSE(lazy.isOpen());
    // The first use opens the default file with no call to Open, and makes the missing folders on
    // the way to it.
    lazy.SetInt("coins", 7);
    const std::string expected = folder / "xdg/vexlor/settings.db";
    EXPECT_EQ(lazy.path(), expected);
    EXPECT_TRUE(fs::exists(expected));
    lazy.Close();
    EXPECT_EQ(QueryRaw(expected, "SELECT int_value FROM settings WHERE key = 'coins'"), "7");
}

TEST_F(SettingsStoreTest, OpenSwitchesFiles) {
    const std::string other = folder / "other.db";
    ASSERT_TRUE(store.Open(path));
    store.SetInt("here", 1);
    // Opening another path on an open store needs no Close in between. The values in memory must
    // change with the file, so "here" is gone until its own file is opened again.
    ASSERT_TRUE(store.Open(other));
    EXPECT_FALSE(store.HasKey("here"));
    store.SetInt("there", 2);
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("here"), 1);
    EXPECT_FALSE(store.HasKey("there"));
}

TEST_F(SettingsStoreTest, TheShorthandsReachTheStoreInstalledInTheEngine) {
    ASSERT_TRUE(store.Open(path));
    Engine engine;
    // The engine is a local, so it goes away before the fixture's store whose address it was
    // given.
    engine.context().Install<SettingsStore>(&store);
    Settings::SetInt("coins", 12);
    Settings::SetString("name", "vex");
    EXPECT_EQ(store.GetInt("coins"), 12);
    EXPECT_EQ(Settings::GetString("name"), "vex");
    EXPECT_TRUE(Settings::HasKey("coins"));
    Settings::DeleteKey("coins");
    EXPECT_EQ(store.GetInt("coins"), 0);
    EXPECT_EQ(test::QueryRaw(path, "SELECT COUNT(*) FROM settings WHERE key='name'"), "1")
        << "written through to the installed store's file";
}

TEST_F(SettingsStoreTest, WithNoStoreInstalledValuesStayInMemoryAndNoFileIsTouched) {
    const fs::path data = fs::path(folder.path()) / "data";
    // Points the default data folder at a path that doesn't exist yet, so that a store made there
    // by mistake would show up in the check below.
    SetDataFolderOverride(data.string());
    SettingsStore& absent = Context().Get<SettingsStore>();
    Settings::SetInt("lonely", 3);
    Settings::SetString("name", "vex");
    EXPECT_EQ(Settings::GetInt("lonely"), 3) << "kept in memory";
    EXPECT_EQ(absent.GetString("name"), "vex");
    EXPECT_FALSE(absent.Open(path)) << "it opens no file";
    EXPECT_FALSE(absent.isOpen());
    EXPECT_FALSE(absent.inMemoryOnly()) << "nothing is held for a file, so no notice shows";
    EXPECT_EQ(absent.heldChanges(), 0u);
    absent.Tick();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(data)) << "nor the data folder's default store";
    {
        Engine engine;  // an engine with none installed hands out the same one
        EXPECT_EQ(&Context().Get<SettingsStore>(), &absent);
    }
    // The store handed out when none is installed is one shared object that outlives this test, so
    // its keys have to be removed or later tests in the process would find them.
    Settings::DeleteKey("lonely");
    Settings::DeleteKey("name");
    SetDataFolderOverride("");
}

TEST_F(SettingsStoreTest, ReadsDoNotAllocateBeyondTheResult) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 5);
    store.SetString("short", "abc");
    store.SetString("long", std::string(500, 'z'));
    const std::string key = "coins";
    {
        // The key string is built before counting starts, so only the store's own work is
        // measured. The sum is 100 * (5 + 1) = 600, as HasKey adds 1 each time.
        test::AllocationCounter counter;
        int sum = 0;
        for (int i = 0; i < 100; ++i) sum += store.GetInt(key) + store.HasKey("short");
        EXPECT_EQ(counter.count(), 0u);
        EXPECT_EQ(sum, 600);
    }
    {
        test::AllocationCounter counter;
        // Three characters fit inside std::string itself, so even the returned copy needs no heap
        // memory.
        const std::string value = store.GetString("short");
        EXPECT_EQ(counter.count(), 0u);
    }
    {
        test::AllocationCounter counter;
        // 500 characters don't fit inside the string object, so the one allocation allowed is the
        // result's own buffer.
        const std::string value = store.GetString("long");
        EXPECT_LE(counter.count(), 1u);
    }
}

TEST_F(SettingsStoreTest, WritesFromManyThreadsAllLand) {
    ASSERT_TRUE(store.Open(path));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // Thread and index give each key a value of its own: thread 2 at index 7 stores
                // 207 under "t2.7", so a value that landed under the wrong key would show.
                store.SetInt("t" + std::to_string(t) + "." + std::to_string(i), t * 100 + i);
                // Reads a key that thread 0 writes, so that reads and writes overlap across
                // threads.
                store.GetInt("t0.0");
            }
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(store.GetInt("t" + std::to_string(t) + "." + std::to_string(i)), t * 100 + i);
}

TEST_F(SettingsStoreTest, TableDroppedUnderneathIsRecreatedWithTheHeldChange) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 5);
    ExecRaw(path, "DROP TABLE settings");
    EXPECT_EQ(store.GetInt("coins"), 5) << "reads come from memory";
    // This write is the first to meet the missing table. It fails in the file, yet the 6 is held
    // in memory, and RetryNow below makes the table again and stores it.
    store.SetInt("coins", 6);
    EXPECT_TRUE(store.inMemoryOnly());
    EXPECT_TRUE(log.Contains("no such table")) << log.All();
    EXPECT_TRUE(store.RetryNow());
    EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings WHERE key = 'coins'"), "6");
    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt").empty());
}

// ---- transactions -----------------------------------------------------------------------------

TEST_F(SettingsStoreTest, TransactionCommitsAllWritesTogether) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 500);
    // Only the outer call commits. The nested write waits for it, so coins at 500 - 300 = 200 and
    // "selected" reach the file in one step.
    const bool ok = store.Transact([&] {
        store.SetInt("coins", store.GetInt("coins") - 300);
        store.SetInt("character.3", 1);
        // A nested one joins.
        EXPECT_TRUE(store.Transact([&] { store.SetString("selected", "3"); }));
        // Inside, a second connection still sees the old state.
        EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings WHERE key = 'coins'"), "500");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(store.GetInt("coins"), 200);
    EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings WHERE key = 'coins'"), "200");
    EXPECT_EQ(QueryRaw(path, "SELECT text_value FROM settings WHERE key = 'selected'"), "3");
}

TEST_F(SettingsStoreTest, TransactionThatThrowsWritesNothing) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 500);
    // The caller's exception must come out of Transact unchanged, after the writes are undone.
    EXPECT_THROW(store.Transact([&] {
        store.SetInt("coins", 200);
        throw std::runtime_error("caller's own failure");
    }),
                 std::runtime_error);
    // The value in memory has to go back too: reads come from there, and would otherwise still
    // give 200.
    EXPECT_EQ(store.GetInt("coins"), 500);
    store.SetInt("after", 1);  // the store still works
    EXPECT_EQ(store.GetInt("after"), 1);
}

// ---- durability -------------------------------------------------------------------------------

TEST_F(SettingsStoreTest, ASetIsOnDiskWhenItReturns) {
    RunUntilKilled([&] {
        SettingsStore child;
        // Exit code 4 tells a failed open from the 3 of a child that ran to its end.
        if (!child.Open(path)) _exit(4);
        child.SetString("name", "vex");
        child.SetInt("coins", 1234);
        // SIGKILL can't be caught, so no destructor runs and the store gets no chance to flush or
        // close.
        raise(SIGKILL);
    });
    // Killed with the database open: what it wrote is still only in the write-ahead log.
    EXPECT_TRUE(fs::exists(path + "-wal"));

    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("coins"), 1234);
    EXPECT_EQ(store.GetString("name"), "vex");
    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt").empty());
}

TEST_F(SettingsStoreTest, KilledWhileWritingKeepsEveryFinishedSet) {
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    store.Close();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Each side closes the pipe end it doesn't use.
        close(acks[0]);
        SettingsStore child;
        if (!child.Open(path)) _exit(4);
        for (int i = 1;; ++i) {
            child.SetInt("counter", i);
            child.SetString("last", std::to_string(i));
            // Reports the round only after both sets have returned, so a number the parent has
            // read stands for finished writes.
            if (write(acks[1], &i, sizeof i) != sizeof i) _exit(5);
        }
    }
    // While the parent kept its own write end open, read would never report end of file, and a
    // child that died early would hang the loop below.
    close(acks[1]);
    int last = 0;
    // The empty body is intended: the condition does the reading. It stops at 40 or when the pipe
    // ends, and the assert after the kill tells the two apart.
    while (last < 40 && read(acks[0], &last, sizeof last) == sizeof last) {
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(acks[0]);
    ASSERT_EQ(last, 40);

    ASSERT_TRUE(store.Open(path));
    const int counter = store.GetInt("counter");
    // The child doesn't wait for the parent to read, so it may be some rounds past 40 when the
    // signal arrives.
    EXPECT_GE(counter, last);
    // The two sets of one round are separate transactions: "last" is this round or the one before.
    const int lastText = std::stoi(store.GetString("last"));
    // If the kill falls between the two sets of round 57, counter is 57 and last is still "56".
    EXPECT_TRUE(lastText == counter || lastText == counter - 1) << lastText << " " << counter;
    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt").empty());
}

TEST_F(SettingsStoreTest, KilledInsideATransactionWritesNoneOfIt) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 500);
    RunUntilKilled([&] {
        SettingsStore child;
        if (!child.Open(path)) _exit(4);
        child.Transact([&] {
            child.SetInt("coins", 200);
            child.SetInt("character.3", 1);
            // Dies before Transact can commit. Whatever has reached the log by then has no commit
            // record, and SQLite ignores it at the next open.
            raise(SIGKILL);
        });
    });
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("coins"), 500);
    EXPECT_FALSE(store.HasKey("character.3"));
}

// ---- recovery ---------------------------------------------------------------------------------

struct BadFile {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Builds the bad file at the given path, which doesn't exist yet.
    void (*make)(const std::string& path);
};

// Makes a healthy file that is large enough to damage: 400 values of 200 bytes are 80,000 bytes,
// or about 20 pages of 4096.
void FillSettings(const std::string& path) {
    SettingsStore s;
    s.Open(path);
    s.Transact([&] {
        for (int i = 0; i < 400; ++i)
            s.SetString("key" + std::to_string(i),
                        std::string(200, static_cast<char>('a' + i % 26)));
    });
    // Closing the last connection folds the log into the main file, so cutting or overwriting that
    // file really hits the data.
    s.Close();
}

void Truncate(const std::string& path, off_t size) {
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

const BadFile kBadFiles[] = {
    {"garbage",
     [](const std::string& p) {
         std::string bytes(8192, '\0');
         uint32_t x = 12345;
         // A simple generator with a fixed seed, so the bytes are the same on every run. The
         // multiplication may wrap, which is well defined for unsigned values, and the shift takes
         // the top byte because the low bits of such a generator repeat quickly.
         for (char& c : bytes) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
         test::WriteText(p, bytes);
     }},
    {"text", [](const std::string& p) { test::WriteText(p, "coins=5\nthis is not a database\n"); }},
    {"garbage_with_wal_and_shm",
     [](const std::string& p) {
         test::WriteText(p, std::string(4096, '\x5a'));
         test::WriteText(p + "-wal", std::string(1000, '\x11'));
         test::WriteText(p + "-shm", std::string(32768, '\x22'));
     }},
    {"someone_elses_database",
     [](const std::string& p) { ExecRaw(p, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
    {"our_table_with_other_columns",
     [](const std::string& p) { ExecRaw(p, "CREATE TABLE settings (key TEXT, value BLOB)"); }},
    {"truncated_header",
     [](const std::string& p) {
         FillSettings(p);
         // SQLite's header is 100 bytes long, so this cuts it in half.
         Truncate(p, 50);
     }},
    {"truncated_pages",
     [](const std::string& p) {
         FillSettings(p);
         // Keeps the header and two more pages of about twenty, so the file begins well but lacks
         // pages that its header counts.
         Truncate(p, 3 * 4096);
     }},
    {"damaged_page",
     [](const std::string& p) {
         FillSettings(p);
         std::string bytes = test::ReadText(p);
         // Makes sure the fifth page really lies inside the file before it is written to.
         ASSERT_GT(bytes.size(), 6u * 4096);
         // Spoils every seventh byte of the fifth page, bytes 16384 to 20479. The header stays
         // whole, so a check of the first page alone wouldn't notice.
         for (size_t i = 4 * 4096; i < 5 * 4096; i += 7) bytes[i] = '\x7f';
         test::WriteText(p, bytes);
     }},
};

class SettingsStoreRecovery : public SettingsStoreTest,
                              public ::testing::WithParamInterface<BadFile> {};

TEST_P(SettingsStoreRecovery, MovesTheBadFileAsideAndStartsFresh) {
    GetParam().make(path);
    // Both facts are noted before Open, which moves the files away from this path.
    const bool hadWal = fs::exists(path + "-wal");
    const std::string before = test::ReadText(path);

    ASSERT_TRUE(store.Open(path)) << log.All();
    EXPECT_TRUE(log.Contains("store: ")) << log.All();
    EXPECT_TRUE(log.Contains("moved aside")) << log.All();

    // The bad file is kept, byte for byte, next to the fresh one.
    const std::vector<std::string> aside = FilesStartingWith("settings.db.corrupt-");
    ASSERT_FALSE(aside.empty());
    // The list is sorted and the main file's name is the start of its -wal and -shm names, so the
    // main file comes first.
    const std::string moved = aside.front();
    // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not kilobytes of
    // binary data.
    EXPECT_TRUE(test::ReadText(folder / moved) == before) << "the moved file was changed";
    if (hadWal) {
        EXPECT_TRUE(fs::exists(folder / (moved + "-wal")))
            << ::testing::PrintToString(FilesStartingWith(""));
    }

    // "key1" is one of the keys FillSettings writes, so finding it would mean old contents had
    // leaked into the fresh file.
    EXPECT_FALSE(store.HasKey("key1"));
    store.SetInt("coins", 5);
    store.SetString("name", "fresh");
    EXPECT_EQ(store.GetInt("coins"), 5);

    // The fresh file is good: reopening finds the values and moves nothing more.
    store.Close();
    // Remembers how much has been logged so far; opening a good file must add no line.
    const size_t lines = log.lines().size();
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_EQ(store.GetString("name"), "fresh");
    EXPECT_EQ(FilesStartingWith("settings.db.corrupt-"), aside);
    EXPECT_EQ(log.lines().size(), lines) << log.All();
}

INSTANTIATE_TEST_SUITE_P(BadFiles, SettingsStoreRecovery, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, EmptyFileIsAFreshDatabase) {
    // SQLite takes a file of zero bytes as a new, empty database, so this is not damage and
    // nothing is moved.
    test::WriteText(path, "");
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 1);
    EXPECT_EQ(store.GetInt("coins"), 1);
    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt").empty());
}

TEST_F(SettingsStoreTest, MovedAsideNamesCarryTheTimeAndNeverCollide) {
    test::ScopedEnv zone("TZ", "UTC0");
    // The C library reads TZ again only when told to, and the names below depend on the zone.
    tzset();
    // With the clock fixed, all three moves fall in the same second, 13:05:09 UTC, and their names
    // would clash without a suffix.
    SetClockOverride(std::chrono::system_clock::time_point(std::chrono::seconds(1798031109)));
    for (int i = 0; i < 3; ++i) {
        // The text differs each time, so the check at the end can tell that the file with suffix
        // -3 is the third one, "take 2", and that none was overwritten.
        test::WriteText(path, "not a database, take " + std::to_string(i));
        ASSERT_TRUE(store.Open(path));
        store.Close();
    }
    SetClockOverride(std::nullopt);
    EXPECT_EQ(FilesStartingWith("settings.db.corrupt-"),
              (std::vector<std::string>{"settings.db.corrupt-20261223-130509",
                                        "settings.db.corrupt-20261223-130509-2",
                                        "settings.db.corrupt-20261223-130509-3"}));
    EXPECT_EQ(test::ReadText(folder / "settings.db.corrupt-20261223-130509-3"),
              "not a database, take 2");
}

TEST_F(SettingsStoreTest, UnusablePathKeepsSettingsInMemory) {
    fs::create_directories(path);  // a folder where the file should be
    // A folder at this path isn't a damaged database, so Open fails without moving it aside, and
    // the store carries on in memory.
    EXPECT_FALSE(store.Open(path));
    EXPECT_TRUE(log.Contains("store: ")) << log.All();
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt").empty());
    store.SetInt("coins", 9);
    EXPECT_EQ(store.GetInt("coins"), 9);
    EXPECT_TRUE(store.inMemoryOnly());
    EXPECT_EQ(store.path(), path) << "still the file it tries again";

    // Works because the folder is still empty. With the path free, the retry can make the file and
    // write the held 9 into it.
    fs::remove(path);
    EXPECT_TRUE(store.RetryNow());
    EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings WHERE key = 'coins'"), "9");
}

TEST_F(SettingsStoreTest, LockedFileIsLeftAloneAndNotMovedAside) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 77);
    store.Close();
    // Another program holds an exclusive lock on it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone would still let others read; the exclusive locking mode
    // shuts them out as well.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    // A busy file says nothing about its contents, so Open must fail here without treating it as
    // damaged.
    EXPECT_FALSE(store.Open(path));
    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt").empty());
    store.Close();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // With the lock gone the same file opens, and 77 shows that it was left as it was.
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("coins"), 77);
}

TEST_F(SettingsStoreTest, LogLinesNeverCarryValues) {
    // A bad file makes Open log its recovery, so the log is not empty when it is searched for the
    // values.
    test::WriteText(path, "garbage");
    ASSERT_TRUE(store.Open(path));
    store.SetString("token", "s3cret-value");
    store.SetInt("coins", 987654);
    store.Close();
    EXPECT_FALSE(log.Contains("s3cret-value"));
    EXPECT_FALSE(log.Contains("987654"));
}

}  // namespace
}  // namespace vx
