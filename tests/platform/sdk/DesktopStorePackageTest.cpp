#include "sdk/DesktopStorePackage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "platform/sdk/StoreTestSupport.h"
#include "platform/storage/ChildProcess.h"
#include "platform/storage/RawQuery.h"
#include "platform/sys/SysTestSupport.h"
#include "storage/SettingsStore.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

using test::NoticeLog;
using test::QueryRaw;
using test::TestCatalog;

class DesktopStorePackageTest : public ::testing::Test {
  protected:
    // A package on `settings`, ready.
    std::unique_ptr<DesktopStorePackage> Ready(SettingsStore& settings) {
        auto store = std::make_unique<DesktopStorePackage>(settings);
        store->Initialize(catalog);
        store->DeliverNotifications();
        EXPECT_TRUE(store->initialized());
        return store;
    }
    std::string Balances() const {
        return QueryRaw(path, "SELECT key || '=' || int_value FROM settings ORDER BY key");
    }
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path()))
            if (e.path().filename().string().find(".corrupt") != std::string::npos)
                names.push_back(e.path().filename());
        return names;
    }

    test::TempFolder folder;
    const std::string path = folder / "settings.db";
    const TestCatalog catalog;
    test::LogCapture log;
    test::QuietStderr quiet;
};

TEST_F(DesktopStorePackageTest, BalancesSurviveAReopenOfTheSettings) {
    {
        SettingsStore settings;
        ASSERT_TRUE(settings.Open(path));
        auto store = Ready(settings);
        ASSERT_TRUE(store->Give("vc", 500).ok);
        ASSERT_TRUE(store->Buy("char0").ok);
        ASSERT_TRUE(store->Buy("boost").ok);
        ASSERT_TRUE(store->Take("vc", 20).ok);
        // Closed without a delivery: the changes do not wait for their notifications.
    }
    EXPECT_EQ(Balances(), "store.boost=1|store.char0=1|store.vc=350");

    SettingsStore settings;
    ASSERT_TRUE(settings.Open(path));
    auto store = Ready(settings);
    EXPECT_EQ(store->GetBalance("vc"), 350);
    EXPECT_EQ(store->GetBalance("char0"), 1);
    EXPECT_EQ(store->GetBalance("boost"), 1);
    EXPECT_EQ(store->GetBalance("char1"), 0);
    EXPECT_FALSE(store->Buy("char0").ok) << "owned for life across the restart";
}

TEST_F(DesktopStorePackageTest, StoredValuesOutOfRangeReadAsTheNearestAllowed) {
    SettingsStore settings;
    ASSERT_TRUE(settings.Open(path));
    settings.SetInt("store.char0", 5);
    settings.SetInt("store.vc", -3);
    settings.SetInt("store.boost", int64_t{1} << 40);
    auto store = Ready(settings);
    EXPECT_EQ(store->GetBalance("char0"), 1);
    EXPECT_EQ(store->GetBalance("vc"), 0);
    EXPECT_EQ(store->GetBalance("boost"), INT_MAX);
    EXPECT_FALSE(store->Give("char0", 1).ok);
    EXPECT_FALSE(store->Take("vc", 1).ok);
    ASSERT_TRUE(store->Give("vc", 5).ok);
    EXPECT_EQ(store->GetBalance("vc"), 5);
}

// Another program holds the database's write lock: the changes are made and notified all the
// same, kept by the settings store, and reach the file with the first change after the lock.
TEST_F(DesktopStorePackageTest, ChangesTheFileCannotTakeNowAreHeldAndWrittenLater) {
    SettingsStore settings;
    ASSERT_TRUE(settings.Open(path));
    settings.SetRetryInterval(std::chrono::milliseconds(0));
    auto store = Ready(settings);
    ASSERT_TRUE(store->Give("vc", 300).ok);
    store->DeliverNotifications();
    NoticeLog notices(*store);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(store->Give("vc", 10).ok);
    EXPECT_TRUE(store->Buy("char0").ok);
    EXPECT_TRUE(settings.inMemoryOnly());
    EXPECT_EQ(store->GetBalance("vc"), 210);
    EXPECT_EQ(store->GetBalance("char0"), 1);
    int heldLines = 0;
    for (const std::string& line : log.lines())
        heldLines += line.find("store: balances are held in memory") != std::string::npos;
    EXPECT_EQ(heldLines, 1) << log.All();
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(Balances(), "store.vc=300");

    ASSERT_TRUE(store->Give("boost", 1).ok);
    EXPECT_FALSE(settings.inMemoryOnly());
    EXPECT_EQ(Balances(), "store.boost=1|store.char0=1|store.vc=210");
    store->DeliverNotifications();
    EXPECT_EQ(notices.lines,
              (std::vector<std::string>{"currency vc 310 +10", "currency vc 210 -100",
                                        "good char0 1 +1", "good boost 1 +1"}));
}

// A child process gives 150 coins and buys the next character for 100, over and over, and is
// killed at some moment; the file must then hold every purchase whole or not at all. A buy that
// took the price and set the character in two commits would leave coins 50 short or 100 over
// what the characters owned account for.
TEST_F(DesktopStorePackageTest, KilledWhileBuyingLeavesEveryPurchaseWholeOrNotMade) {
    constexpr int kGive = 150, kPrice = 100, kCharacters = 3000, kRounds = 20;
    const TestCatalog characters(kCharacters, kPrice);
    const auto character = [](int i) { return "char" + std::to_string(i); };
    std::mt19937 random(1707);
    int coins = 0, owned = 0;  // what the file held before the round
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        test::Pipe started;
        const pid_t child = test::Spawn([&] {
            SettingsStore settings;
            if (!settings.Open(path)) _exit(3);
            DesktopStorePackage store(settings);
            store.Initialize(characters);
            store.DeliverNotifications();
            int next = 0;
            while (store.GetBalance(character(next)) == 1) ++next;
            for (const int first = next;; ++next) {
                if (!store.Give("vc", kGive).ok || !store.Buy(character(next)).ok) _exit(4);
                if (settings.inMemoryOnly()) _exit(5);
                store.DeliverNotifications();
                // The kill comes after a first whole purchase, however slow the disk is.
                if (next == first) started.Send();
            }
        });
        started.Wait();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 25000));
        kill(child, SIGKILL);
        ASSERT_EQ(test::ExitOf(child), 128 + SIGKILL);

        SettingsStore settings;
        ASSERT_TRUE(settings.Open(path)) << log.All();
        DesktopStorePackage store(settings);
        store.Initialize(characters);
        store.DeliverNotifications();
        int nowOwned = 0;
        while (nowOwned < kCharacters && store.GetBalance(character(nowOwned)) == 1) ++nowOwned;
        for (int i = nowOwned; i < kCharacters; ++i)
            ASSERT_EQ(store.GetBalance(character(i)), 0) << "bought in order: " << character(i);
        ASSERT_GE(nowOwned, owned);
        const int nowCoins = store.GetBalance("vc");
        // Each character bought came with its give; at most one give since has no buy yet.
        const int paidFor = coins + (kGive - kPrice) * (nowOwned - owned);
        ASSERT_TRUE(nowCoins == paidFor || nowCoins == paidFor + kGive)
            << nowCoins << " coins with " << nowOwned << " characters, " << owned
            << " characters and " << coins << " coins before";
        coins = nowCoins;
        owned = nowOwned;
        settings.Close();
        ASSERT_EQ(QueryRaw(path, "PRAGMA integrity_check"), "ok");
        ASSERT_TRUE(MovedAside().empty());
    }
    EXPECT_GE(owned, kRounds) << "a purchase or more a round";
    std::printf("[          ] %d characters bought in %d rounds\n", owned, kRounds);
}

// Two games on one data folder, both giving coins, killed and started again at random: the one
// holding the folder writes each give as it comes, the other holds its gives until the folder is
// free and then adds them to what the file has. No give that reached the file is ever lost.
TEST_F(DesktopStorePackageTest, TwoGamesGivingCoinsOnOneFolderLoseNone) {
    constexpr int kRounds = 50;
    std::mt19937 random(2207);
    // Each byte a game writes to `acknowledged` is one give it saw reach the file; to `tried`,
    // one give it is about to make.
    int acknowledged[2], tried[2];
    ASSERT_EQ(pipe(acknowledged), 0);
    ASSERT_EQ(pipe(tried), 0);
    fcntl(acknowledged[0], F_SETFL, O_NONBLOCK);
    fcntl(tried[0], F_SETFL, O_NONBLOCK);
    const auto start = [&] {
        return test::Spawn([&] {
            close(acknowledged[0]);
            close(tried[0]);
            SettingsStore settings;
            settings.SetRetryInterval(std::chrono::milliseconds(0));
            settings.Open(path);
            DesktopStorePackage store(settings);
            store.Initialize(catalog);
            store.DeliverNotifications();
            int unacknowledged = 0;
            for (;;) {
                if (write(tried[1], "x", 1) != 1) _exit(5);
                if (!store.Give("vc", 1).ok) _exit(4);
                ++unacknowledged;
                store.DeliverNotifications();
                if (!settings.inMemoryOnly() && settings.heldChanges() == 0) {
                    for (; unacknowledged > 0; --unacknowledged)
                        if (write(acknowledged[1], "x", 1) != 1) _exit(5);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    };
    long long total = 0, attempts = 0;
    const auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = read(acknowledged[0], buffer, sizeof buffer)) > 0;) total += n;
        for (ssize_t n; (n = read(tried[0], buffer, sizeof buffer)) > 0;) attempts += n;
    };
    pid_t games[2] = {start(), start()};
    for (int round = 0; round < kRounds; ++round) {
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
        const int which = static_cast<int>(random() % 2);
        kill(games[which], SIGKILL);
        ASSERT_EQ(test::ExitOf(games[which]), 128 + SIGKILL);
        drain();
        games[which] = start();
    }
    for (pid_t& game : games) {
        kill(game, SIGKILL);
        ASSERT_EQ(test::ExitOf(game), 128 + SIGKILL);
    }
    close(acknowledged[1]);
    close(tried[1]);
    drain();
    close(acknowledged[0]);
    close(tried[0]);

    SettingsStore settings;
    ASSERT_TRUE(settings.Open(path)) << log.All();
    auto store = Ready(settings);
    const long long coins = store->GetBalance("vc");
    // A give written just before its game was killed may not have been acknowledged yet.
    EXPECT_GE(coins, total) << "coins lost";
    EXPECT_LE(coins, attempts) << "a give counted twice";
    EXPECT_GT(total, 0) << "the games gave coins";
    std::printf("[          ] %lld coins in the file, %lld gives acknowledged\n", coins, total);
}

}  // namespace
}  // namespace vx
