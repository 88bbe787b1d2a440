/*
 * Checks how an event calls its handlers and how subscription tokens control their lifetime.
 * Subscribing returns a token, and the handler stays subscribed until that token is reset,
 * assigned over or destroyed, or the event goes. Most tests record calls as a name plus the raised
 * number and compare the whole sequence, which checks order as well as presence. The harder cases
 * change the event from inside a running raise: removing, adding, raising again, replacing or
 * destroying it.
 */
#include "core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/AllocationCounter.h"

namespace vx {
namespace {

// An event with handlers that write down who was called with what.
class EventTest : public ::testing::Test {
  protected:
    // The caller must keep the returned token, since dropping it unsubscribes the handler. The
    // name is captured by value because the argument may be a temporary that is gone before the
    // raise.
    Subscription Add(const std::string& name) {
        return event.Subscribe([this, name](int n) { calls.push_back(name + std::to_string(n)); });
    }

    Event<int> event;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(EventTest, CallsItsHandlersInTheOrderTheySubscribed) {
    // Subscribed out of alphabetical order, so the expected calls can't come from sorting by name.
    Subscription b = Add("b"), a = Add("a"), c = Add("c");
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"b1", "a1", "c1", "b2", "a2", "c2"}));
    EXPECT_EQ(event.subscriberCount(), 3u);
}

TEST_F(EventTest, ATokenHoldsItsHandler) {
    Subscription a = Add("a");
    {
        Subscription b = Add("b");
        event.Raise(1);
    }
    event.Raise(2);
    a.Reset();
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(event.hasSubscribers());
    event.Raise(3);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "a2"}));
}

TEST_F(EventTest, MovingATokenKeepsTheHandlerAndAssigningOverOneRemovesItsHandler) {
    Subscription a = Add("a");
    Subscription moved = std::move(a);
    EXPECT_FALSE(a.active());
    EXPECT_TRUE(moved.active());
    event.Raise(1);
    // The handler "b" is subscribed first, then the assignment drops "a", leaving one subscriber.
    moved = Add("b");
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a1", "b2"}));
    EXPECT_EQ(event.subscriberCount(), 1u);
}

TEST_F(EventTest, AHandlerMayUnsubscribeItselfOrAnotherDuringARaise) {
    // Declared ahead of the handlers so that each can capture tokens that are assigned later.
    Subscription a, b, c, d;
    a = event.Subscribe([&](int n) {
        calls.push_back("a" + std::to_string(n));
        c.Reset();  // later in this raise: not called any more
    });
    b = event.Subscribe([&](int n) {
        calls.push_back("b" + std::to_string(n));
        // The handler's captures must survive until it returns, because the next line still uses
        // them.
        b.Reset();  // itself: it finishes this call
        calls.push_back("b still running");
    });
    c = Add("c");
    d = event.Subscribe([&](int n) {
        calls.push_back("d" + std::to_string(n));
        a.Reset();  // earlier in this raise: it was called already
    });
    event.Raise(1);
    event.Raise(2);
    // Raise 1 calls a, which removes c, then b, which removes itself, then d, which removes a.
    // Raise 2 finds only d.
    EXPECT_EQ(calls, (Calls{"a1", "b1", "b still running", "d1", "d2"}));
    EXPECT_EQ(event.subscriberCount(), 1u);
}

TEST_F(EventTest, AHandlerSubscribedDuringARaiseIsFirstCalledByTheNext) {
    Subscription added, addedAndRemoved;
    Subscription a = event.Subscribe([&](int n) {
        calls.push_back("a" + std::to_string(n));
        // Without this, the second raise would subscribe again and replace the "new" handler
        // before its first call.
        if (n != 1) return;
        added = Add("new");
        addedAndRemoved = Add("gone");
        addedAndRemoved.Reset();
    });
    Subscription b = Add("b");
    event.Raise(1);
    // Counts a, b and "new"; "gone" was removed in the raise that added it and is never called.
    EXPECT_EQ(event.subscriberCount(), 3u);
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "a2", "b2", "new2"}));
}

TEST_F(EventTest, ARaiseInsideARaiseCallsEveryHandler) {
    Subscription a = event.Subscribe([&](int n) {
        calls.push_back("a" + std::to_string(n));
        // The condition stops the recursion at one level. The inner raise runs a2 and b2 to the
        // end before the outer one goes on to b1.
        if (n == 1) event.Raise(2);
    });
    Subscription b = Add("b");
    event.Raise(1);
    EXPECT_EQ(calls, (Calls{"a1", "a2", "b2", "b1"}));
}

TEST(EventLifetime, ATokenMayOutliveItsEvent) {
    Subscription s;
    {
        Event<> event;
        s = event.Subscribe([] {});
        EXPECT_TRUE(s.active());
    }
    EXPECT_FALSE(s.active());
    s.Reset();  // nothing left to remove from
    EXPECT_FALSE(s.active());
}

TEST(EventLifetime, AHandlerMayDestroyTheEvent) {
    // Held by pointer so that a handler can destroy it in the middle of a raise.
    auto event = std::make_unique<Event<>>();
    std::vector<std::string> calls;
    Subscription first = event->Subscribe([&] {
        calls.push_back("first");
        event.reset();
    });
    Subscription second = event->Subscribe([&] { calls.push_back("second"); });
    event->Raise();
    EXPECT_EQ(event, nullptr);
    EXPECT_FALSE(first.active());
    EXPECT_FALSE(second.active());
    // Checks only the first call, leaving open whether "second" still runs once the event is gone.
    EXPECT_EQ(calls.front(), "first");
}

TEST(EventAllocations, RaisingAllocatesNothing) {
    Event<const std::string&, int, int> event;
    // Passed by reference; a copy made on the way to a handler would need heap memory and be
    // counted.
    const std::string coin = "a currency named long enough to live on the heap";
    int sum = 0;
    std::vector<Subscription> subscriptions;
    for (int i = 0; i < 4; ++i)
        subscriptions.push_back(
            event.Subscribe([&sum](const std::string& id, int balance, int added) {
                sum += static_cast<int>(id.size()) + balance + added;
            }));
    // Unsubscribing during a raise is part of steady play too (an object that goes).
    Subscription once;
    once = event.Subscribe([&](const std::string&, int, int) { once.Reset(); });
    // Raised before counting starts, so the removal of "once" and any first-time allocation stay
    // outside the measured loop.
    event.Raise(coin, 1, 1);

    test::AllocationCounter allocations;
    for (int i = 0; i < 100; ++i) event.Raise(coin, i, 1);
    EXPECT_EQ(allocations.count(), 0u);
    // Shows that the handlers really ran, so the zero count isn't that of an empty event.
    EXPECT_GT(sum, 0);
}

TEST(EventReset, AssigningDropsEverySubscriberAndKeepsTheEventUsable) {
    Event<int> event;
    int calls = 0;
    Subscription a = event.Subscribe([&](int) { ++calls; });
    Subscription b;
    // Assigned from inside a raise: the running raise finishes on what it had.
    b = event.Subscribe([&](int) { event = Event<int>(); });
    event.Raise(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(event.hasSubscribers());
    EXPECT_FALSE(a.active());
    event.Raise(2);
    EXPECT_EQ(calls, 1);
    // Adds the raised value instead of one, so 1 + 10 = 11 shows that only this handler ran.
    Subscription c = event.Subscribe([&](int v) { calls += v; });
    event.Raise(10);
    EXPECT_EQ(calls, 11);
    // Must not remove c, which belongs to the event's new set of subscribers.
    a.Reset();  // a token of the old event goes quietly
    EXPECT_TRUE(c.active());
}

}  // namespace
}  // namespace vx
