// The rules every store package keeps, checked on the desktop package and on the double alike.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/StoreTestSupport.h"
#include "platform/storage/RawQuery.h"
#include "platform/sys/SysTestSupport.h"
#include "sdk/DesktopStorePackage.h"
#include "sdk/StorePackageDouble.h"
#include "storage/SettingsStore.h"
#include "support/AllocationCounter.h"

namespace vx {
namespace {

using test::NoticeLog;
using test::TestCatalog;

// The desktop package on a fresh settings file.
class DesktopHarness {
  public:
    DesktopHarness() { settings.Open(path); }
    StorePackage& store() { return package; }
    // A balance as the file holds it before the package reads it.
    void Seed(const std::string& id, int balance) {
        // Writes under the package's own key prefix, so the package finds the value as if it had
        // stored it itself. This has to happen before the package becomes ready.
        settings.SetInt(std::string(DesktopStorePackage::kKeyPrefix) + id, balance);
    }
    // What another program reads in the file now: only what is committed.
    int Committed(const std::string& id) const {
        // Goes to the file by its path and not through the open settings object, so a change not
        // yet committed would be missed and fail the test.
        const std::string sql = "SELECT int_value FROM settings WHERE key = '" +
                                std::string(DesktopStorePackage::kKeyPrefix) + id + "'";
        const std::string value = test::QueryRaw(path, sql.c_str());
        // An item without a row gives an empty text and counts as zero, which matches what
        // GetBalance returns for it.
        return value.empty() ? 0 : std::stoi(value);
    }

  private:
    // The order of these members matters: the path needs the folder, and the package needs the
    // settings. They are destroyed in reverse, so the package goes before its settings and the
    // folder last.
    test::TempFolder folder;
    std::string path = folder / "settings.db";
    SettingsStore settings;
    DesktopStorePackage package{settings};
};

// The double: it has no device, so what it holds is what is committed.
class DoubleHarness {
  public:
    StorePackage& store() { return package; }
    void Seed(const std::string& id, int balance) { package.SetBalance(id, balance); }
    // Goes through the package, so unlike the desktop harness it reads zero until the package is
    // ready.
    int Committed(const std::string& id) const { return package.GetBalance(id); }

  private:
    StorePackageDouble package;
};

// Passed to the suite below so that test names end in Desktop or Double instead of a bare index.
class HarnessNames {
  public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, DesktopHarness> ? "Desktop" : "Double";
    }
};

// Every item of the catalog, and one it does not hold.
const std::vector<std::string> kItems = {"vc",    "char0", "char1", "char2",   "char3", "crown",
                                         "jewel", "boost", "free",  "foreign", "gems"};
// What every case starts from.
const std::map<std::string, int> kSeed = {{"vc", 200}, {"char1", 1}, {"boost", 2}};

// Runs each test once per harness type. The harness is not a member: tests make their own, so one
// test can start several from a clean state. The members are reached through this-> because the
// base class depends on the template parameter.
template <class Harness>
class StoreRules : public ::testing::Test {
  protected:
    // Seed has to come first where a test wants balances, since the desktop package reads them
    // from the file when it gets ready.
    void MakeReady(Harness& h) {
        h.store().Initialize(catalog);
        h.store().DeliverNotifications();
        ASSERT_TRUE(h.store().initialized());
    }
    void Seed(Harness& h) {
        for (const auto& [id, balance] : kSeed) h.Seed(id, balance);
    }

    TestCatalog catalog;
    test::LogCapture log;
    test::QuietStderr quiet;
};
using Harnesses = ::testing::Types<DesktopHarness, DoubleHarness>;
TYPED_TEST_SUITE(StoreRules, Harnesses, HarnessNames);

// One call and its whole effect. An item missing from changed must keep its seeded balance, so a
// refused case leaves both lists empty. The amount is not used by Buy.
struct ChangeCase {
    const char* name;
    enum Op { Give, Take, Buy } op;
    const char* id;
    int amount;
    bool ok;
    std::map<std::string, int> changed;  // the balances that differ from the seed after it
    std::vector<std::string> notices;
};

// Prices and limits are tried at their edges from the seed of 200 coins. Taking 200 works and 201
// does not; the crown costs exactly 200 and leaves zero; INT_MAX on top of 200 would not fit in an
// int and is refused. An amount of zero succeeds but raises no notice, and a free good raises one
// for the good alone. A boost costs 30, so 200 becomes 170 while the count goes from 2 to 3.
const ChangeCase kChangeCases[] = {
    {"give coins", ChangeCase::Give, "vc", 50, true, {{"vc", 250}}, {"currency vc 250 +50"}},
    {"give no coins", ChangeCase::Give, "vc", 0, true, {}, {}},
    {"give a negative amount", ChangeCase::Give, "vc", -5, false, {}, {}},
    {"give an item not in the catalog", ChangeCase::Give, "gems", 5, false, {}, {}},
    {"give a lifetime good",
     ChangeCase::Give,
     "char0",
     1,
     true,
     {{"char0", 1}},
     {"good char0 1 +1"}},
    {"give a lifetime good owned", ChangeCase::Give, "char1", 1, false, {}, {}},
    {"give a lifetime good twice", ChangeCase::Give, "char0", 2, false, {}, {}},
    {"give a good used up",
     ChangeCase::Give,
     "boost",
     3,
     true,
     {{"boost", 5}},
     {"good boost 5 +3"}},
    {"give past the largest balance", ChangeCase::Give, "vc", INT_MAX, false, {}, {}},
    {"take coins", ChangeCase::Take, "vc", 120, true, {{"vc", 80}}, {"currency vc 80 -120"}},
    {"take every coin", ChangeCase::Take, "vc", 200, true, {{"vc", 0}}, {"currency vc 0 -200"}},
    {"take a coin more than the balance", ChangeCase::Take, "vc", 201, false, {}, {}},
    {"take a negative amount", ChangeCase::Take, "vc", -1, false, {}, {}},
    {"take no coins", ChangeCase::Take, "vc", 0, true, {}, {}},
    {"take a lifetime good",
     ChangeCase::Take,
     "char1",
     1,
     true,
     {{"char1", 0}},
     {"good char1 0 -1"}},
    {"take a good not owned", ChangeCase::Take, "char0", 1, false, {}, {}},
    {"take an item not in the catalog", ChangeCase::Take, "gems", 1, false, {}, {}},
    {"buy a character",
     ChangeCase::Buy,
     "char0",
     0,
     true,
     {{"vc", 100}, {"char0", 1}},
     {"currency vc 100 -100", "good char0 1 +1"}},
    {"buy with every coin",
     ChangeCase::Buy,
     "crown",
     0,
     true,
     {{"vc", 0}, {"crown", 1}},
     {"currency vc 0 -200", "good crown 1 +1"}},
    {"buy a good used up",
     ChangeCase::Buy,
     "boost",
     0,
     true,
     {{"vc", 170}, {"boost", 3}},
     {"currency vc 170 -30", "good boost 3 +1"}},
    {"buy a free good", ChangeCase::Buy, "free", 0, true, {{"free", 1}}, {"good free 1 +1"}},
    {"buy a lifetime good owned", ChangeCase::Buy, "char1", 0, false, {}, {}},
    {"buy with too few coins", ChangeCase::Buy, "jewel", 0, false, {}, {}},
    {"buy a currency", ChangeCase::Buy, "vc", 0, false, {}, {}},
    {"buy an item not in the catalog", ChangeCase::Buy, "gems", 0, false, {}, {}},
    {"buy a good paid in a currency not in the catalog",
     ChangeCase::Buy,
     "foreign",
     0,
     false,
     {},
     {}},
};

// A change takes effect, committed, when the call returns; a refusal changes nothing; the
// notifications wait for the delivery.
TYPED_TEST(StoreRules, ChangesFollowTheRules) {
    for (const ChangeCase& c : kChangeCases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so that no case sees the balances the one before it left
        // behind.
        TypeParam h;
        this->Seed(h);
        this->MakeReady(h);
        NoticeLog notices(h.store());
        // The log is shared by all the cases, so a "store: " line could come from an earlier one.
        // The growth of the line count shows that this refusal wrote its own.
        const size_t logLines = this->log.lines().size();

        StoreResult r;
        switch (c.op) {
            case ChangeCase::Give:
                r = h.store().Give(c.id, c.amount);
                break;
            case ChangeCase::Take:
                r = h.store().Take(c.id, c.amount);
                break;
            case ChangeCase::Buy:
                r = h.store().Buy(c.id);
                break;
        }
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (!c.ok) {
            EXPECT_FALSE(r.error.empty());
            EXPECT_TRUE(this->log.Contains("store: ")) << this->log.All();
            EXPECT_GT(this->log.lines().size(), logLines);
        }
        // Goes through each item and not just the one named, to catch a change that touches
        // something else. After buying char0, vc must be 100 and char0 1, while char1 stays 1 and
        // boost 2.
        for (const std::string& id : kItems) {
            int expected = kSeed.contains(id) ? kSeed.at(id) : 0;
            if (c.changed.contains(id)) expected = c.changed.at(id);
            EXPECT_EQ(h.store().GetBalance(id), expected) << id;
            // Asked before any delivery, so the change has to be committed by the call itself.
            EXPECT_EQ(h.Committed(id), expected) << id << " in the file";
        }
        EXPECT_TRUE(notices.lines.empty()) << "before the delivery";
        h.store().DeliverNotifications();
        EXPECT_EQ(notices.lines, c.notices);
        // The list would grow here if the first delivery had left anything in the queue.
        h.store().DeliverNotifications();
        EXPECT_EQ(notices.lines, c.notices) << "each notification is delivered once";
    }
}

TYPED_TEST(StoreRules, BeforeReadyEveryBalanceReadsZeroAndEveryChangeIsRefused) {
    TypeParam h;
    this->Seed(h);
    // Opened before the store is ready, unlike in most tests here, so that "ready" itself is
    // recorded.
    NoticeLog notices(h.store());
    h.store().DeliverNotifications();
    EXPECT_FALSE(h.store().initialized()) << "not without a catalog";

    h.store().Initialize(this->catalog);
    EXPECT_FALSE(h.store().initialized()) << "ready only on the main loop";
    // The 200 coins are already seeded; they stay hidden until the delivery makes the store ready.
    EXPECT_EQ(h.store().GetBalance("vc"), 0);
    EXPECT_EQ(h.store().GetBalance("char1"), 0);
    EXPECT_FALSE(h.store().Give("vc", 10).ok);
    EXPECT_FALSE(h.store().Take("vc", 10).ok);
    EXPECT_FALSE(h.store().Buy("char0").ok);

    // Both start at values the handler should not produce, so a handler that never ran fails the
    // checks below.
    bool readyInHandler = false;
    int coinsInHandler = -1;
    // By the time handlers of storeReady run, the store has to count as ready and show its real
    // balances, so that a handler can use it right away.
    Subscription s = h.store().storeReady.Subscribe([&] {
        readyInHandler = h.store().initialized();
        coinsInHandler = h.store().GetBalance("vc");
    });
    h.store().DeliverNotifications();
    EXPECT_EQ(notices.lines, std::vector<std::string>{"ready"}) << "the refusals raised nothing";
    EXPECT_TRUE(readyInHandler);
    EXPECT_EQ(coinsInHandler, 200);
    EXPECT_EQ(h.store().GetBalance("char0"), 0) << "the refused buy";
    // The give and the take refused earlier are not made up for once the store is ready.
    EXPECT_EQ(h.Committed("vc"), 200);
    h.store().DeliverNotifications();
    EXPECT_EQ(notices.lines.size(), 1u) << "ready once";
}

TYPED_TEST(StoreRules, ASecondInitializeDoesNothing) {
    TypeParam h;
    this->Seed(h);
    NoticeLog notices(h.store());
    // A catalog with another currency. Had it replaced the first, gold could be given, and vc
    // would no longer be an item of the catalog.
    const TestCatalog other(1, 5, "gold");
    h.store().Initialize(this->catalog);
    // Tried both while waiting and once ready, because the store has to hold on to its first
    // catalog in either state.
    h.store().Initialize(other);  // while the first is pending
    h.store().DeliverNotifications();
    h.store().Initialize(other);  // once ready
    h.store().DeliverNotifications();
    EXPECT_EQ(notices.lines, std::vector<std::string>{"ready"});
    EXPECT_FALSE(h.store().Give("gold", 1).ok);
    EXPECT_EQ(h.store().GetBalance("vc"), 200);
    ASSERT_TRUE(h.store().Buy("char0").ok) << "at the first catalog's price";
    // 200 seeded coins less the first catalog's price of 100.
    EXPECT_EQ(h.store().GetBalance("vc"), 100);
}

TYPED_TEST(StoreRules, NotificationsComeFromTheDeliveryInTheOrderOfTheChanges) {
    TypeParam h;
    this->Seed(h);
    this->MakeReady(h);
    NoticeLog notices(h.store());
    ASSERT_TRUE(h.store().Give("vc", 10).ok);
    ASSERT_TRUE(h.store().Buy("char0").ok);
    ASSERT_FALSE(h.store().Buy("char0").ok);
    ASSERT_TRUE(h.store().Give("boost", 1).ok);
    ASSERT_TRUE(h.store().Take("vc", 5).ok);
    EXPECT_TRUE(notices.lines.empty());
    h.store().DeliverNotifications();
    // Starting from 200: 210 after the give, 110 after the buy and 105 after the take. Goods and
    // coins share one queue, so the boost stays between the two coin changes, and the refused
    // second buy has no line. Each line carries the balance right after its own change, not the
    // one at delivery.
    EXPECT_EQ(notices.lines, (std::vector<std::string>{"currency vc 210 +10",
                                                       "currency vc 110 -100", "good char0 1 +1",
                                                       "good boost 3 +1", "currency vc 105 -5"}));
}

// A handler may change balances: the change is made at once, its notification waits for the next
// delivery, behind none of the ones being delivered; a delivery asked from a handler does nothing.
TYPED_TEST(StoreRules, AHandlerMayChangeBalancesWhileTheyAreDelivered) {
    TypeParam h;
    this->Seed(h);
    this->MakeReady(h);
    NoticeLog notices(h.store());
    bool first = true;
    Subscription s = h.store().currencyBalanceChanged.Subscribe([&](const std::string&, int, int) {
        // Lets the handler act once. The buy below queues another coin notice, and the next
        // delivery would otherwise run all of this again, with char0 already owned.
        if (!std::exchange(first, false)) return;
        // More than the queue keeps room for, so it grows while the delivery runs.
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(h.store().Give("boost", 1).ok);
        // Queues two notices, the payment and the good, behind the 100 boosts.
        ASSERT_TRUE(h.store().Buy("char0").ok);
        // Called while a delivery is running, so it has to return without delivering what the
        // handler has just queued.
        h.store().DeliverNotifications();
    });
    ASSERT_TRUE(h.store().Give("vc", 100).ok);
    ASSERT_TRUE(h.store().Give("char3", 1).ok);
    h.store().DeliverNotifications();
    // The char3 notice was queued before the delivery began, so it still comes in this round,
    // after the handler has run; the handler's own changes are absent.
    EXPECT_EQ(notices.lines, (std::vector<std::string>{"currency vc 300 +100", "good char3 1 +1"}));
    // The 2 seeded and the 100 given in the handler, readable before their notices go out.
    EXPECT_EQ(h.store().GetBalance("boost"), 102);
    EXPECT_EQ(h.store().GetBalance("char0"), 1);

    notices.lines.clear();
    h.store().DeliverNotifications();
    // 100 boosts, one payment and one character. The boosts count up from 3 to 102, and the
    // payment takes vc from 300 to 200.
    ASSERT_EQ(notices.lines.size(), 102u);
    EXPECT_EQ(notices.lines.front(), "good boost 3 +1");
    EXPECT_EQ(notices.lines[99], "good boost 102 +1");
    EXPECT_EQ(notices.lines[100], "currency vc 200 -100");
    EXPECT_EQ(notices.lines[101], "good char0 1 +1");
}

TYPED_TEST(StoreRules, DeliveringAllocatesNothing) {
    TypeParam h;
    this->Seed(h);
    this->MakeReady(h);
    int sum = 0;
    Subscription s = h.store().currencyBalanceChanged.Subscribe(
        [&](const std::string& id, int balance, int added) {
            // Uses all three arguments without allocating, so that whatever is counted comes from
            // the delivery.
            sum += static_cast<int>(id.size()) + balance + added;
        });
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(h.store().Give("vc", 1).ok);
        // Counting starts after the gives, so what they allocate to queue their notices is left
        // out. There is no trial delivery first: even the first round must allocate nothing.
        test::AllocationCounter allocations;
        h.store().DeliverNotifications();
        EXPECT_EQ(allocations.count(), 0u) << round;
    }
    // Shows that the handler did run; without that, a delivery that did nothing would pass the
    // allocation check as well.
    EXPECT_GT(sum, 0);
}

}  // namespace
}  // namespace vx
