/*
 * Checks the scripted store double: when it becomes ready, how refusals and failing writes are
 * forced, and what it counts for each item. Initialize hands it a catalog and a later
 * DeliverNotifications makes it ready; until then balances read zero and changes are refused.
 * After that a change takes effect at once, while its notice waits in a queue for the next
 * delivery. The tests deliver by hand, except the last one, where an engine step does it.
 */
#include "sdk/StorePackageDouble.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/EngineContext.h"
#include "platform/sdk/StoreTestSupport.h"
#include "platform/sys/SysTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

using Readiness = StorePackageDouble::Readiness;
using test::NoticeLog;
using test::TestCatalog;

// The store has the default readiness, which the first delivery after Initialize satisfies. The
// catalog is declared before the store and so outlives it.
class StorePackageDoubleTest : public ::testing::Test {
  protected:
    // Tests open their NoticeLog after this call when "ready" should not be among the lines they
    // compare.
    void MakeReady() {
        store.Initialize(catalog);
        store.DeliverNotifications();
        ASSERT_TRUE(store.initialized());
    }

    const TestCatalog catalog;
    StorePackageDouble store;
    test::LogCapture log;
    test::QuietStderr quiet;
};

struct ReadinessCase {
    const char* name;
    Readiness readiness;
    bool askBeforeInitialize;
    bool askAfterTwoDeliveries;
    // initialized() after each of four deliveries (Initialize comes before the first)
    std::array<bool, 4> ready;
};

// In "asked later" deliveries 0 and 1 leave the store unready, BecomeReady comes before delivery
// 2, and so the row reads 0, 0, 1, 1. A request made before Initialize is remembered and takes
// effect at the first delivery after it, while Never ignores requests altogether.
const ReadinessCase kReadinessCases[] = {
    {"on the first delivery", Readiness::OnFirstDelivery, false, false, {1, 1, 1, 1}},
    {"manual, never asked", Readiness::Manual, false, false, {0, 0, 0, 0}},
    {"manual, asked later", Readiness::Manual, false, true, {0, 0, 1, 1}},
    {"manual, asked before Initialize", Readiness::Manual, true, false, {1, 1, 1, 1}},
    {"never, asked", Readiness::Never, true, true, {0, 0, 0, 0}},
};

TEST_F(StorePackageDoubleTest, BecomesReadyAsScripted) {
    for (const ReadinessCase& c : kReadinessCases) {
        SCOPED_TRACE(c.name);
        StorePackageDouble s(c.readiness);
        // Seeded before the catalog arrives: the 40 is kept, but reads as zero until the store is
        // ready.
        s.SetBalance("vc", 40);
        NoticeLog notices(s);
        if (c.askBeforeInitialize) s.BecomeReady();
        // Even a store already asked to become ready has to stay unready here, since it has no
        // catalog yet.
        s.DeliverNotifications();
        EXPECT_FALSE(s.initialized()) << "never before Initialize";
        s.Initialize(catalog);
        for (int i = 0; i < 4; ++i) {
            if (i == 2 && c.askAfterTwoDeliveries) {
                s.BecomeReady();
                EXPECT_FALSE(s.initialized()) << "at the next delivery";
            }
            s.DeliverNotifications();
            EXPECT_EQ(s.initialized(), c.ready[i]) << "delivery " << i;
            EXPECT_EQ(s.GetBalance("vc"), c.ready[i] ? 40 : 0);
            EXPECT_EQ(s.Give("vc", 1).ok, c.ready[i]);
            if (c.ready[i]) {
                // Takes back the coin just given, so that the next round finds 40 again.
                ASSERT_TRUE(s.Take("vc", 1).ok);
            }
        }
        const bool everReady = c.ready.back();
        EXPECT_EQ(notices.lines.empty(), !everReady);
        if (everReady) {
            // Readiness is announced ahead of the changes made in the rounds after it.
            EXPECT_EQ(notices.lines.front(), "ready");
        }
    }
}

TEST_F(StorePackageDoubleTest, RefusedBuysChangeNothing) {
    store.SetBalance("vc", 500);
    MakeReady();
    NoticeLog notices(store);
    // While this holds a text, each buy fails with it as the error; reset() lets buys through
    // again.
    store.refuseBuys = "the purchase was cancelled";
    const StoreResult r = store.Buy("char0");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the purchase was cancelled");
    EXPECT_EQ(store.lastRefusal(), "the purchase was cancelled");
    EXPECT_EQ(store.GetBalance("vc"), 500);
    EXPECT_EQ(store.GetBalance("char0"), 0);
    EXPECT_TRUE(log.Contains("store: buy \"char0\" refused: the purchase was cancelled"));
    EXPECT_TRUE(store.Give("vc", 5).ok) << "only buys are refused";

    store.refuseBuys.reset();
    EXPECT_TRUE(store.Buy("char0").ok);
    store.DeliverNotifications();
    // 500 and 5 make 505, and the price of 100 leaves 405. The refused buy has no line, and the
    // payment comes before the good.
    EXPECT_EQ(notices.lines, (std::vector<std::string>{"currency vc 505 +5", "currency vc 405 -100",
                                                       "good char0 1 +1"}));
    // A refused buy counts both as a buy and as a refusal.
    EXPECT_EQ(store.calls("char0").buys, 2);
    EXPECT_EQ(store.calls("char0").refused, 1);
}

TEST_F(StorePackageDoubleTest, FailingWritesRefuseEveryChange) {
    store.SetBalance("vc", 500);
    store.SetBalance("char1", 1);
    MakeReady();
    NoticeLog notices(store);
    store.failWrites = true;
    // The braces make all five changes, in order, before the first result is checked. Each would
    // be accepted if writes worked, so the failed write is the sole reason for the refusals.
    for (const StoreResult& r : {store.Give("vc", 5), store.Take("vc", 5), store.Buy("char0"),
                                 store.Take("char1", 1), store.Give("boost", 1)}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "write failed");
    }
    EXPECT_EQ(store.GetBalance("vc"), 500);
    EXPECT_EQ(store.GetBalance("char0"), 0);
    EXPECT_EQ(store.GetBalance("char1"), 1);
    EXPECT_EQ(store.GetBalance("boost"), 0);
    EXPECT_TRUE(log.Contains("store: give \"vc\" refused: write failed")) << log.All();
    store.DeliverNotifications();
    EXPECT_TRUE(notices.lines.empty());

    store.failWrites = false;
    EXPECT_TRUE(store.Buy("char0").ok);
    // 500 less the price of 100: nothing of the refused changes was kept back and applied later.
    EXPECT_EQ(store.GetBalance("vc"), 400);
}

TEST_F(StorePackageDoubleTest, SeededBalancesRaiseNothing) {
    MakeReady();
    NoticeLog notices(store);
    // Seeding a ready store shows in the balance at once but queues no notice.
    store.SetBalance("vc", 70);
    store.SetBalance("char2", 1);
    store.DeliverNotifications();
    EXPECT_TRUE(notices.lines.empty());
    EXPECT_EQ(store.GetBalance("vc"), 70);
    EXPECT_FALSE(store.Buy("char2").ok) << "owned";
    EXPECT_EQ(store.calls("vc").gives, 0) << "a seed is not a call";
}

// The balance runs 150, 170 after the give, 165 after the take and 65 after the first character.
// Three vc calls are refused: the give before ready, the negative give and the take of 1000.
TEST_F(StorePackageDoubleTest, CountsTheCallsPerItem) {
    store.SetBalance("vc", 150);
    store.Give("vc", 10);  // before ready: refused, counted
    MakeReady();
    // Does not disturb the ready store, but is counted by initializeCalls().
    store.Initialize(catalog);
    store.Give("vc", 20);
    store.Give("vc", -1);
    store.Take("vc", 5);
    store.Take("vc", 1000);
    store.Buy("char0");
    store.Buy("char0");
    store.Buy("char1");  // 65 coins left
    store.Give("gems", 1);

    const auto vc = store.calls("vc");
    EXPECT_EQ(vc.gives, 3);
    EXPECT_EQ(vc.takes, 2);
    // Paying for a character is not counted as a take, so taken stays at 5 although 100 more coins
    // were spent.
    EXPECT_EQ(vc.buys, 0);
    EXPECT_EQ(vc.refused, 3);
    // Sums accepted amounts alone: of 10, 20 and -1 just the 20 went through.
    EXPECT_EQ(vc.given, 20);
    EXPECT_EQ(vc.taken, 5);
    EXPECT_EQ(store.calls("char0").buys, 2);
    EXPECT_EQ(store.calls("char0").refused, 1);
    EXPECT_EQ(store.calls("char1").buys, 1);
    EXPECT_EQ(store.calls("char1").refused, 1);
    EXPECT_EQ(store.calls("gems").gives, 1);
    EXPECT_EQ(store.calls("gems").refused, 1);
    EXPECT_EQ(store.calls("crown").buys, 0) << "never named";
    EXPECT_EQ(store.initializeCalls(), 2);
    EXPECT_EQ(store.GetBalance("vc"), 65);
}

// Coins are given as they are picked up, many a frame: that allocates nothing once each item has
// been named, and neither does the delivery.
TEST_F(StorePackageDoubleTest, GivingAndDeliveringAllocateNothing) {
    MakeReady();
    int total = 0;
    Subscription s = store.currencyBalanceChanged.Subscribe(
        [&](const std::string&, int balance, int) { total = balance; });
    // Names the item and runs one delivery before counting starts, so that first-time allocations
    // stay out of the count.
    ASSERT_TRUE(store.Give("vc", 1).ok);
    store.DeliverNotifications();
    test::AllocationCounter allocations;
    for (int frame = 0; frame < 100; ++frame) {
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.Give("vc", 1).ok);
        store.DeliverNotifications();
    }
    EXPECT_EQ(allocations.count(), 0u);
    // The one coin from before the count and 100 frames of five.
    EXPECT_EQ(total, 501);
}

// The engine delivers the installed store's notifications once a frame.
class StoreInTheEngine : public test::EngineFixture {};

TEST_F(StoreInTheEngine, FramesDeliverTheInstalledStoresNotifications) {
    const TestCatalog catalog;
    StorePackageDouble store;
    Context().Install<StorePackage>(&store);
    NoticeLog notices(Context().Get<StorePackage>());
    // Leaves the store waiting; the engine's step below makes the delivery that readies it.
    store.Initialize(catalog);
    EXPECT_FALSE(store.initialized());
    Step();
    EXPECT_TRUE(store.initialized());
    ASSERT_TRUE(store.Give("vc", 3).ok);
    ASSERT_TRUE(store.Give("vc", 4).ok);
    // Both gives have already changed the balance, but their notices wait for the next step.
    EXPECT_EQ(notices.lines, std::vector<std::string>{"ready"});
    Step();
    EXPECT_EQ(notices.lines,
              (std::vector<std::string>{"ready", "currency vc 3 +3", "currency vc 7 +4"}));
    // The context was given a pointer to a local store, so the store is taken out before it is
    // destroyed. Get() still returns a store afterwards, one that is not initialized.
    Context().Install<StorePackage>(nullptr);
    EXPECT_FALSE(Context().Get<StorePackage>().initialized()) << "the absent store again";
}

}  // namespace
}  // namespace vx
