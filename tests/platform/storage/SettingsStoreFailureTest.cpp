/*
 * Puts SettingsStore through failures of its SQLite file and checks that values live on in memory,
 * the file is left as it was, and held changes reach it once the trouble ends. The parameterized
 * test seeds a file, starts one entry of kFailures, changes values, then calls the returned ending
 * and retries. A second test fails one read at a time during opening. The rest use a plain
 * fixture, in which a second connection or a second lock holder often forces the store to hold its
 * changes, while raw queries show what the file really contains.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/storage/RawQuery.h"
#include "platform/storage/SyscallFaults.h"
#include "platform/sys/SysTestSupport.h"
#include "storage/FolderLock.h"
#include "storage/SettingsStore.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The test body runs as an ordinary user, who cannot read a file with mode 000, so the comparison
// reads it with the process's own rights.
std::string Bytes(const std::string& path) {
    return test::WithOwnRights([&] { return test::ReadText(path); });
}

using test::QueryRaw;

// Where a failure plays out, and what ends it.
struct Scene {
    // Both this and the path may be changed by a kind's place step, so helpers must read them from
    // the scene and not from the fixture's folder.
    std::string folder;
    std::string path;
    std::vector<std::function<void()>> cleanup;  // run after the store is closed
};

using Ending = std::function<void()>;

struct FailureKind {
    const char* name;
    bool readable;  // the values already in the file can still be read while it fails
    // Starts the failure on a seeded, closed database and returns the call that ends it. The
    // failure has to last until that call.
    std::function<Ending(Scene&)> make;
    // Puts the database somewhere else first; false (with no such place) skips the case.
    std::function<bool(Scene&)> place = nullptr;
};

// The returned function shares ownership of the faults, which keeps them in force after this
// returns. A shared pointer is needed because std::function requires a copyable target.
Ending Faults(std::vector<test::SyscallFaults::Rule> rules) {
    auto faults = std::make_shared<test::SyscallFaults>(std::move(rules));
    return [faults] { faults->Clear(); };
}

// The open transaction is the lock, so the connection has to stay open after this returns. The
// ending takes it over, and commits and closes it.
Ending RawLock(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    return [db] {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
}

// The ending sets 0644 whatever the mode was before.
Ending Mode(const std::string& path, mode_t mode) {
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return [path] { chmod(path.c_str(), 0644); };
}

// Rewrites the whole file with one byte changed. The offset must lie inside the file; a failed
// assertion here leaves this helper, not the test that called it.
void SetHeaderByte(const std::string& path, size_t at, char value) {
    std::string bytes = test::ReadText(path);
    ASSERT_GT(bytes.size(), at);
    bytes[at] = value;
    test::WriteText(path, bytes);
}

// The second field decides what the test expects after opening: the seeded 30 and "vex" when true,
// or 0 and an empty string when false. The name becomes part of the test's name.
const FailureKind kFailures[] = {
    // Through SQLite's system calls, as `strace -e inject=...` would.
    {"io_error_reading", false,
     [](Scene&) {
         return Faults({{"pread64", EIO, 3, INT_MAX, ""}});
     }},
    {"no_file_descriptors_for_the_shm_file", true,
     [](Scene&) {
         return Faults({{"open", EMFILE, 1, INT_MAX, "-shm"}});
     }},
    {"disk_full_creating_the_shm_file", true,
     [](Scene&) {
         return Faults({{"open", ENOSPC, 1, INT_MAX, "-shm"}});
     }},
    {"disk_full_on_ftruncate", true,
     [](Scene&) {
         return Faults({{"ftruncate", ENOSPC, 1, INT_MAX, ""}});
     }},
    {"disk_full_writing", true,
     [](Scene&) {
         return Faults({{"pwrite64", ENOSPC, 1, INT_MAX, ""}});
     }},
    {"io_error_writing", true,
     [](Scene&) {
         return Faults({{"pwrite64", EIO, 1, INT_MAX, ""}});
     }},
    {"no_file_descriptors", false,
     [](Scene&) {
         return Faults({{"open", EMFILE, 1, INT_MAX, "settings.db"}});
     }},
    {"permission_denied", false,
     [](Scene&) {
         return Faults({{"open", EACCES, 1, INT_MAX, "settings.db"}});
     }},
    {"opens_only_for_reading", true,
     [](Scene&) {
         // Differs from permission_denied by the last flag, and here the old values can still be
         // read.
         return Faults({{"open", EACCES, 1, INT_MAX, "settings.db", true}});
     }},
    // Other programs holding the file.
    {"write_lock_held_by_another_program", true,
     [](Scene& s) { return RawLock(s.path, "BEGIN IMMEDIATE"); }},
    {"exclusive_lock_held_by_another_program", true,
     [](Scene& s) { return RawLock(s.path, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"); }},
    {"another_vexlor_on_the_folder", true,
     [](Scene& s) {
         // Takes the lock file beside the database through a separate FolderLock, and the ending
         // keeps that object alive until it releases it.
         auto lock = std::make_shared<FolderLock>();
         std::string why;
         EXPECT_EQ(lock->Acquire(s.folder + "/settings.lock", {}, why), FolderLock::Result::Held);
         return Ending([lock] { lock->Release(); });
     }},
    // Real files.
    {"mode_000", false, [](Scene& s) { return Mode(s.path, 0); }},
    {"read_only_wal_file", true, [](Scene& s) { return Mode(s.path, 0444); }},
    {"read_only_rollback_journal_file", true,
     [](Scene& s) {
         // The journal mode is stored in the database file, so it stays "delete" after this
         // connection closes. It has to be changed before the file becomes read-only.
         sqlite3* db = nullptr;
         sqlite3_open(s.path.c_str(), &db);
         sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         // The calls above are not checked one by one; this shows that the switch took place.
         EXPECT_EQ(QueryRaw(s.path, "PRAGMA journal_mode"), "delete");
         return Mode(s.path, 0444);
     }},
    {"header_byte_18_is_3", true,
     [](Scene& s) {
         // Byte 18 of an SQLite header is the write format version. SQLite treats a file with a
         // version above 2 as read-only, and the 2 put back at the end stands for WAL.
         SetHeaderByte(s.path, 18, 3);
         const std::string path = s.path;
         return Ending([path] { SetHeaderByte(path, 18, 2); });
     }},
    {"full_small_file_system", true,
     [](Scene& s) {
         // Fills what is left, a page at a time.
         const std::string filler = s.folder + "/filler";
         // The filler lies in the scene's folder, hence on the same small file system as the
         // database, and removing it gives the space back.
         const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
         const std::string page(4096, 'x');
         // A partly written page still counts as progress, so the loop goes on until a write gets
         // nothing in.
         while (write(fd, page.data(), page.size()) > 0) {
         }
         close(fd);
         return Ending([filler] { fs::remove(filler); });
     },
     [](Scene& s) {
         const std::string small = s.folder + "/small";
         fs::create_directories(small);
         // Mounting needs rights that a test run may not have; the test is then skipped, not
         // failed.
         if (mount("tmpfs", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0777") !=
             0)
             return false;
         // Added once the mount has succeeded, so a skipped case has nothing to undo. Detaching
         // works even while something still uses the mount.
         s.cleanup.push_back([small] { umount2(small.c_str(), MNT_DETACH); });
         s.folder = small;
         s.path = small + "/settings.db";
         return true;
     }},
};

class SettingsStoreFailure : public ::testing::TestWithParam<FailureKind> {
  protected:
    // The store closes before the cleanup runs, because its files may lie on the file system that
    // is about to be unmounted.
    void TearDown() override {
        store.Close();
        // The cleanup returns nothing, so the comma expression gives WithOwnRights a value to hand
        // back.
        for (auto& c : scene.cleanup) test::WithOwnRights([&] { return c(), 0; });
    }

    // Names of files the store has moved aside, recognised by ".corrupt" in the name. None may
    // appear, as these failures do not mean the contents are bad.
    std::vector<std::string> Aside() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(scene.folder))
            if (e.path().filename().string().find(".corrupt") != std::string::npos)
                out.push_back(e.path().filename().string());
        return out;
    }

    // Counts the lines instead of just looking for one, so a message repeated on each retry is
    // noticed.
    size_t LinesWith(std::string_view text) const {
        size_t n = 0;
        for (const std::string& line : log.lines()) n += line.find(text) != std::string::npos;
        return n;
    }

    test::TempFolder folder;
    Scene scene{folder.path(), folder / "settings.db", {}};
    test::LogCapture log;
    test::QuietStderr quiet;
    // Declared last and so destroyed first, while the folder and the log capture still exist.
    SettingsStore store;
};

TEST_P(SettingsStoreFailure, KeepsTheFilePlaysOnInMemoryAndWritesBackOnceItCan) {
    const FailureKind& kind = GetParam();
    // Root is not held back by permission bits, so the file mode cases would not fail for it.
    test::AsOrdinaryUser user(folder.path());
    if (kind.place && !test::WithOwnRights([&] { return kind.place(scene); }))
        GTEST_SKIP() << "cannot make a small file system here";
    {
        // Seeded in a scope of its own: this store must be closed before the failure starts and
        // before another store opens the folder.
        SettingsStore before;
        ASSERT_TRUE(before.Open(scene.path)) << log.All();
        before.SetInt("best", 30);
        before.SetString("name", "vex");
        before.SetInt("coins", 3);
    }
    Ending end = kind.make(scene);
    // Taken after the failure is set up, because some kinds change the file themselves, such as
    // its journal mode or byte 18. What counts is that the store changes nothing from here on.
    const std::string before = Bytes(scene.path);
    ASSERT_FALSE(before.empty());

    // The game plays on: what could be read, and every change, from memory.
    store.Open(scene.path);
    EXPECT_EQ(store.GetInt("best"), kind.readable ? 30 : 0) << log.All();
    EXPECT_EQ(store.GetString("name"), kind.readable ? "vex" : "");
    // 45 is a new best in either case, against the 30 read from the file or against 0 when it
    // could not be read.
    EXPECT_TRUE(store.RaiseInt("best", 45));
    store.SetString("name", "vexed");
    store.DeleteKey("coins");
    store.SetInt("runs", 2);
    // Asked after the changes, since a failure that strikes writing need not show while opening.
    EXPECT_TRUE(store.inMemoryOnly()) << log.All();
    // Failed retries must neither lose the held values nor tell the player again; the message
    // count below covers all three.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.RetryNow());
    store.SetInt("runs", 3);
    EXPECT_EQ(store.GetInt("best"), 45);
    EXPECT_EQ(store.GetString("name"), "vexed");
    EXPECT_FALSE(store.HasKey("coins"));

    // The file is as it was, and the player was told once.
    EXPECT_TRUE(Bytes(scene.path) == before) << "the file was changed";
    EXPECT_TRUE(Aside().empty()) << ::testing::PrintToString(Aside());
    EXPECT_EQ(LinesWith("kept in memory"), 1u) << log.All();

    // Once the file can be used, the changes made meanwhile reach it.
    end();
    EXPECT_TRUE(store.RetryNow()) << log.All();
    EXPECT_FALSE(store.inMemoryOnly());
    EXPECT_EQ(store.heldChanges(), 0u);
    EXPECT_EQ(LinesWith("held changes saved"), 1u) << log.All();
    store.Close();
    // A new store has no memory of the changes, so what it returns must come from the file.
    SettingsStore after;
    ASSERT_TRUE(after.Open(scene.path)) << log.All();
    EXPECT_EQ(after.GetInt("best"), 45);
    EXPECT_EQ(after.GetString("name"), "vexed");
    EXPECT_FALSE(after.HasKey("coins"));
    EXPECT_EQ(after.GetInt("runs"), 3);
    EXPECT_TRUE(Aside().empty());
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so a new entry in kFailures has to keep to that.
INSTANTIATE_TEST_SUITE_P(Kinds, SettingsStoreFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// One read that fails while the file is opened and checked is a fault of the disk, not proof of
// a foreign file: whichever of the first reads it hits, the file stays where it is, whole, and
// the next clean start finds the coins and the best in it.
TEST(SettingsStoreReadError, OneFailedReadAtOpenNeverMovesTheFileAside) {
    test::LogCapture log;
    test::QuietStderr quiet;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("the read that fails: " + std::to_string(n));
        test::TempFolder folder;
        const std::string path = folder / "settings.db";
        {
            SettingsStore seed;
            ASSERT_TRUE(seed.Open(path));
            seed.SetInt("store.vc", 56);
            seed.SetInt("best_score_key", 31);
            // Enough rows for several pages, so the check reads more than the first.
            seed.Transact([&] {
                // The values alone take 1000 x 40 = 40000 bytes, which is ten pages of 4096 bytes.
                for (int i = 0; i < 1000; ++i)
                    seed.SetString("filler." + std::to_string(i), std::string(40, 'a' + i % 26));
            });
        }
        // Read after the seeding store has closed, so that the later comparison starts from a file
        // no one is writing.
        const std::string bytes = test::ReadText(path);
        int failed = 0;
        {
            test::SyscallFaults faults({{"pread64", EIO, n, 1, ""}});
            SettingsStore store;
            store.Open(path);
            // Exactly one failure shows that opening made at least n reads. Without this check, a
            // pass whose fault never struck would prove nothing.
            failed = faults.failed();
            faults.Clear();
            EXPECT_EQ(failed, 1) << "the read was made and failed";
            store.Close();
        }
        for (const auto& e : fs::directory_iterator(folder.path()))
            EXPECT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos)
                << e.path() << " after " << failed << " failed read(s)\n"
                << log.All();
        EXPECT_EQ(test::ReadText(path), bytes) << "the file is byte for byte as it was";
        SettingsStore next;
        ASSERT_TRUE(next.Open(path)) << log.All();
        EXPECT_EQ(next.GetInt("store.vc"), 56);
        EXPECT_EQ(next.GetInt("best_score_key"), 31);
    }
}

// ---- the store on its own ---------------------------------------------------------------------

class SettingsStoreValues : public ::testing::Test {
  protected:
    void TearDown() override { store.Close(); }
    // Changes the file through a connection of its own, so an open store does not learn of it.
    void ExecRaw(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    test::TempFolder folder;
    const std::string path = folder / "settings.db";
    test::LogCapture log;
    test::QuietStderr quiet;
    SettingsStore store;
};

TEST_F(SettingsStoreValues, SixtyFourBitValuesReadWholeAndClampAsInt) {
    struct Case {
        // The first case is 2^32 + 100: a plain cast to a 32-bit int would give 100, where the
        // clamp gives INT_MAX. Likewise -2147483649 must become INT_MIN and not wrap round to a
        // positive number.
        int64_t stored;
        int asInt;
    } cases[] = {
        {4294967396, INT_MAX},    {2147483648, INT_MAX},
        {-2147483649LL, INT_MIN}, {INT64_MAX, INT_MAX},
        {INT64_MIN, INT_MIN},     {2147483647, 2147483647},
        {-2147483648LL, INT_MIN}, {-7, -7},
    };
    ASSERT_TRUE(store.Open(path));
    store.SetInt("guard", 1);
    // Closed while the rows go in, so that the store finds them when it opens the file again.
    store.Close();
    for (size_t i = 0; i < std::size(cases); ++i)
        ExecRaw("INSERT INTO settings (key, int_value) VALUES ('k" + std::to_string(i) + "', " +
                std::to_string(cases[i].stored) + ")");
    ASSERT_TRUE(store.Open(path));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(store.GetInt64(key), cases[i].stored) << key;
        EXPECT_EQ(store.GetInt(key), cases[i].asInt) << key;
        // Also sends each number the other way: the raw query below must find all 64 bits in the
        // file, not the clamped value.
        store.SetInt("w" + key, cases[i].stored);
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(QueryRaw(path, ("SELECT int_value FROM settings WHERE key = 'wk" +
                                  std::to_string(i) + "'")
                                     .c_str()),
                  std::to_string(cases[i].stored));
}

TEST_F(SettingsStoreValues, RaiseOnlyEverRaisesAlsoInTheFile) {
    ASSERT_TRUE(store.Open(path));
    struct Step {
        int64_t value;
        bool higher;
        int64_t best;
    } steps[] = {{5, true, 5}, {5, false, 5}, {3, false, 5}, {8, true, 8}, {-1, false, 8}};
    // An equal value is no new best, so the second 5 returns false. The file is queried after each
    // step, which shows it keeps up with memory.
    for (const Step& s : steps) {
        EXPECT_EQ(store.RaiseInt("best", s.value), s.higher) << s.value;
        EXPECT_EQ(store.GetInt64("best"), s.best);
        EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings WHERE key = 'best'"),
                  std::to_string(s.best));
    }
    // A text under the key is replaced; absent reads as 0, so 0 is no new best.
    store.SetString("t", "high");
    EXPECT_TRUE(store.RaiseInt("t", 1));
    EXPECT_EQ(store.GetInt("t"), 1);
    EXPECT_FALSE(store.RaiseInt("none", 0));
}

TEST_F(SettingsStoreValues, RaiseIsOneConditionalWriteThatNeverLowersTheFile) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("best", 10);
    // Written behind the store's back: it still believes 10.
    ExecRaw("UPDATE settings SET int_value = 100 WHERE key = 'best'");
    // True because 50 beats the 10 the store remembers. The write compares again with what the
    // file holds, so the 100 stays.
    EXPECT_TRUE(store.RaiseInt("best", 50));
    EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings WHERE key = 'best'"), "100");
}

TEST_F(SettingsStoreValues, HeldChangesAreWrittenInOrderAsOneTransaction) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("best", 30);
    store.SetString("gone", "x");
    // A held store writes when it closes; hold this one by locking the file against writes.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.DeleteAll();
    store.SetInt("a", 1);
    store.RaiseInt("best", 20);  // after DeleteAll: absent, so stored
    store.RaiseInt("best", 25);
    store.SetInt("a", 2);
    store.DeleteKey("b");
    ASSERT_TRUE(store.inMemoryOnly());
    // Changes to one key are merged: two raises of best and two sets of a count once each.
    // Deleting b counts although the key was never there.
    EXPECT_EQ(store.heldChanges(), 4u) << "delete-all, best, a, b";
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_TRUE(store.RetryNow());
    // The delete-all must be applied first. It removes "gone" and the old best of 30, which would
    // otherwise beat the 25.
    EXPECT_EQ(QueryRaw(path,
                       "SELECT key || '=' || ifnull(int_value, text_value) FROM settings "
                       "ORDER BY key"),
              "a=2|best=25");
}

TEST_F(SettingsStoreValues, TransactionHeldInMemoryLandsWhole) {
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 500);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // False means that the values are not in the file yet; they are still kept. The reads inside
    // see memory, so 500 - 300 gives the 200 checked below.
    EXPECT_FALSE(store.Transact([&] {
        store.SetInt("coins", store.GetInt("coins") - 300);
        store.SetInt("character.3", 1);
    })) << "held, not in the file yet";
    EXPECT_EQ(store.GetInt("coins"), 200);
    EXPECT_EQ(store.GetInt("character.3"), 1);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    store.Close();  // the last try writes them
    // Rows come in key order, so character.3 with its 1 stands before coins with 200.
    EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings ORDER BY key"), "1|200");
}

TEST_F(SettingsStoreValues, ARetryInsideATransactionDoesNotSplitIt) {
    ASSERT_TRUE(store.Open(path));
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("before", 1);
    ASSERT_TRUE(store.inMemoryOnly());
    // The lock is gone before the transaction starts, so a retry inside it could write. What holds
    // it back has to be the open transaction.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    store.SetRetryInterval(std::chrono::milliseconds(0));
    EXPECT_TRUE(store.Transact([&] {
        store.SetInt("coins", 200);
        EXPECT_FALSE(store.RetryNow());
        store.Tick();
        // Not even "before", held since earlier, may be written yet; it goes in together with the
        // two others when the transaction ends.
        EXPECT_EQ(QueryRaw(path, "SELECT count(*) FROM settings"), "0") << "half a transaction";
        store.SetInt("character.3", 1);
    }));
    EXPECT_EQ(QueryRaw(path, "SELECT key FROM settings ORDER BY key"), "before|character.3|coins");
}

TEST_F(SettingsStoreValues, RetriesComeFromTheNextChangeOrTickOnceDue) {
    ASSERT_TRUE(store.Open(path));
    store.SetRetryInterval(std::chrono::hours(1));
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.inMemoryOnly());
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The file is free again, but with an hour between tries neither this tick nor the change
    // after it makes one.
    store.Tick();
    store.SetInt("b", 2);
    EXPECT_TRUE(store.inMemoryOnly()) << "not due for an hour";
    // The shorter interval counts from now on for the changes already held, so the next tick
    // writes them.
    store.SetRetryInterval(std::chrono::milliseconds(0));
    store.Tick();
    EXPECT_FALSE(store.inMemoryOnly());
    EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings ORDER BY key"), "1|2");
    store.SetRetryInterval(std::chrono::milliseconds(0));
    store.SetInt("c", 3);  // and a change retries at once when due
    EXPECT_EQ(QueryRaw(path, "SELECT count(*) FROM settings"), "3");
}

// Additions held while another game writes the file land on what it wrote, not over it.
TEST_F(SettingsStoreValues, HeldAdditionsLandOnWhatTheFileHasMeanwhile) {
    {
        // Keeps the folder to itself until the end of this scope, which is what lets the later
        // retry succeed.
        SettingsStore first;
        ASSERT_TRUE(first.Open(path));
        first.SetInt("coins", 10);
        first.SetString("text", "not a number");
        store.SetRetryInterval(std::chrono::milliseconds(0));
        EXPECT_FALSE(store.Open(path)) << "the first one holds the folder";
        store.AddInt("coins", 5);
        store.AddInt("coins", -2);
        store.AddInt("absent", 7);
        store.AddInt("text", 4);
        // The store read 10 before holding its changes, and 10 + 5 - 2 = 13.
        EXPECT_EQ(store.GetInt("coins"), 13) << "what it read, and its own";
        first.AddInt("coins", 100);  // the other game's gives meanwhile
    }
    EXPECT_TRUE(store.RetryNow()) << log.All();
    // The file had 10 + 100 = 110 by then and the held sum of +3 lands on it. Writing the
    // remembered 13 would have lost the other game's coins.
    EXPECT_EQ(store.GetInt("coins"), 113);
    EXPECT_EQ(QueryRaw(path, "SELECT key || '=' || int_value FROM settings ORDER BY key"),
              "absent=7|coins=113|text=4");
}

TEST_F(SettingsStoreValues, ASecondInstanceNeverMovesTheFirstOnesFileAside) {
    test::WriteText(path, "not a database");
    FolderLock first;
    std::string why;
    ASSERT_EQ(first.Acquire(folder / "settings.lock", {}, why), FolderLock::Result::Held);
    // The contents are no database, yet without the folder lock the store may not judge or move
    // the file.
    EXPECT_FALSE(store.Open(path));
    EXPECT_EQ(test::ReadText(path), "not a database");
    EXPECT_TRUE(log.Contains("another Vexlor is using")) << log.All();
    store.SetInt("best", 3);
    first.Release();
    EXPECT_TRUE(store.RetryNow()) << "the lock holder may: it moves it aside";
    EXPECT_TRUE(log.Contains("moved aside")) << log.All();
    // The 3 was held in memory all along and is written to the new database that takes the old
    // file's place.
    EXPECT_EQ(QueryRaw(path, "SELECT int_value FROM settings"), "3");
}

}  // namespace
}  // namespace vx
