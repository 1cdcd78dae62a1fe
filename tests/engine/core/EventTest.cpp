/*
 * Pins down how Event behaves when its handler list changes while it is dispatching. Handlers are
 * added with +=, which returns an id that -= takes to remove them, and they run in the order
 * added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;
using engine::HandlerId;

TEST(EventTest, HandlersRunInSubscriptionOrder) {
    Event<int> e;
    std::vector<std::string> calls;
    e += [&](int v) { calls.push_back("a" + std::to_string(v)); };
    e += [&](int v) { calls.push_back("b" + std::to_string(v)); };
    e(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(EventTest, AHandlerRemovingItselfDuringDispatchIsSafe) {
    Event<> e;
    int first = 0, second = 0;
    HandlerId self = 0;
    // The lambda captures self by reference, so it sees the id assigned here once the event is
    // raised.
    self = e += [&] {
        ++first;
        e -= self;
    };
    e += [&] { ++second; };
    e();
    e();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(EventTest, AHandlerRemovedDuringDispatchIsNotCalledLaterInIt) {
    Event<> e;
    int later = 0;
    HandlerId victim = 0;
    // Captured by reference because victim gets its id only on the next line.
    e += [&] { e -= victim; };
    victim = e += [&] { ++later; };
    e();
    EXPECT_EQ(later, 0);
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, AHandlerAddedDuringDispatchWaitsForTheNextOne) {
    Event<> e;
    int added = 0;
    // Without this guard, each dispatch would add another handler.
    bool once = false;
    e += [&] {
        if (!once) {
            once = true;
            e += [&] { ++added; };
        }
    };
    e();
    EXPECT_EQ(added, 0);
    e();
    EXPECT_EQ(added, 1);
}

TEST(EventTest, SubscriptionUnsubscribesWhenItGoes) {
    Event<> e;
    int n = 0;
    {
        auto sub = e.Subscribe([&] { ++n; });
        e();
    }
    e();
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(e.HasListeners());
}

TEST(EventTest, NestedDispatchKeepsRemovalsUntilTheOutermostEnds) {
    Event<int> e;
    std::vector<int> seen;
    HandlerId b = 0;
    e += [&](int depth) {
        seen.push_back(depth);
        if (depth == 0) {
            e -= b;
            e(1);
        }
    };
    b = e += [&](int depth) { seen.push_back(100 + depth); };
    e(0);
    // The outer call records 0, removes b and raises the event again, which records 1. Neither 101
    // nor 100 appears, so b is skipped in both dispatches.
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}
