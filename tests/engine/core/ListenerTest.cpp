/*
 * Checks that event subscriptions end cleanly whichever side goes first, the event or its
 * listener. The first tests use bare events and destroy them outside or in the middle of a
 * dispatch. The others tie a subscription to a component's enabled state through
 * ListenWhileEnabled, raise the source's event and compare what the listener noted down. A
 * listener reads its source in Awake, so the source has to be set before the object becomes
 * active.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(EventLifetimeTest, ASubscriptionOutlivingItsEventDetachesQuietly) {
    // Declared outside the block so that the event is destroyed first.
    Subscription sub;
    {
        Event<int> e;
        sub = e.Subscribe([](int) {});
        EXPECT_TRUE(sub);
    }
    EXPECT_FALSE(sub);
    sub.Reset();  // must not reach into the freed event
}

// The handler frees the event while its call operator is still running. The dispatch must notice
// this before it touches its handler list again, or it would read freed memory.
TEST(EventLifetimeTest, AnEventDestroyedByItsOwnHandlerEndsTheDispatch) {
    auto e = std::make_unique<Event<>>();
    int later = 0;
    Subscription first = e->Subscribe([&] { e.reset(); });
    Subscription second = e->Subscribe([&] { ++later; });
    (*e)();
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

// The inner dispatch frees the event, so the outer one resumes with its event already gone. Had
// either gone on to the second handler, seen would also hold 11 or 10.
TEST(EventLifetimeTest, ANestedDispatchWhoseEventDiesEndsTheOuterOneToo) {
    auto e = std::make_unique<Event<int>>();
    std::vector<int> seen;
    Subscription sub = e->Subscribe([&](int depth) {
        seen.push_back(depth);
        if (depth == 0)
            (*e)(1);
        else
            e.reset();
    });
    Subscription after = e->Subscribe([&](int depth) { seen.push_back(10 + depth); });
    (*e)(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

// Raises an instance event, as a button, slider or toggle does.
class Source : public Component {
public:
    Event<int> changed;
};

// Listens to a Source while enabled and records what it hears.
class Listener : public Component {
public:
    Ref<Source> source;
    std::vector<int> heard;

    // Awake runs once, yet the subscription follows every later enable and disable. It
    // dereferences source, which must be set by then.
    void Awake() override { ListenWhileEnabled(source->changed, &Listener::OnChanged); }
    void OnChanged(int value) { heard.push_back(value); }
};

// Subscribes in its own OnEnable, as a component without ListenWhileEnabled would have to.
class SelfListener : public Component {
public:
    Ref<Source> source;
    std::vector<int> heard;
    void Awake() override { ListenWhileEnabled(source->changed, &SelfListener::OnChanged); }
    void OnEnable() override { source->changed(-1); }   // listening already
    void OnDisable() override { source->changed(-2); }  // no longer
    void OnChanged(int value) { heard.push_back(value); }
};

class ListenWhileEnabledTest : public ::testing::Test {
protected:
    template <class L = Listener>
    L* MakeListener() {
        GameObject* go = GameObject::Create("Listener");
        // An inactive object holds back Awake, leaving time to set source between AddComponent and
        // activation.
        go->SetActive(false);
        L* l = go->AddComponent<L>();
        l->source = source;
        go->SetActive(true);
        return l;
    }

    TestWorld world;
    // Declared after world because its initializer uses it; members are built in order of
    // declaration.
    Source* source = world.Create("Source")->AddComponent<Source>();
};

TEST_F(ListenWhileEnabledTest, HearsOnlyBetweenEnableAndDisable) {
    struct Case {
        const char* what;
        void (*change)(Listener&);
        bool hears;
    };
    // The last two cases raise the event before any step, so the object still exists: marking it
    // for destruction is enough to silence it.
    const Case cases[] = {
        {"enabled", [](Listener&) {}, true},
        {"component disabled", [](Listener& l) { l.SetEnabled(false); }, false},
        {"object deactivated", [](Listener& l) { l.gameObject().SetActive(false); }, false},
        {"disabled then enabled",
         [](Listener& l) {
             l.SetEnabled(false);
             l.SetEnabled(true);
         },
         true},
        {"deactivated then activated",
         [](Listener& l) {
             l.gameObject().SetActive(false);
             l.gameObject().SetActive(true);
         },
         true},
        {"destroy marked, not yet freed", [](Listener& l) { Destroy(&l.gameObject()); }, false},
        {"component destroy marked", [](Listener& l) { Destroy(&l); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listener* l = MakeListener();
        c.change(*l);
        source->changed(7);
        EXPECT_EQ(l->heard, c.hears ? std::vector<int>{7} : std::vector<int>{});
        // The source is shared by all cases, so each listener is freed before the next is made.
        Destroy(&l->gameObject());
        world.Step();
    }
}

TEST_F(ListenWhileEnabledTest, SubscribesBeforeOnEnableAndUnsubscribesBeforeOnDisable) {
    auto* l = MakeListener<SelfListener>();
    l->SetEnabled(false);
    // OnEnable raised -1 during activation and it was heard; the -2 raised in OnDisable was not,
    // so the subscription had already ended.
    EXPECT_EQ(l->heard, std::vector<int>{-1});
}

// Each round ends and renews the subscription twice, once through the object and once through the
// component. A leftover from any of them would show as a second 1 or a higher count.
TEST_F(ListenWhileEnabledTest, RepeatedEnablesNeverSubscribeTwice) {
    Listener* l = MakeListener();
    for (int i = 0; i < 3; ++i) {
        l->gameObject().SetActive(false);
        l->gameObject().SetActive(true);
        l->SetEnabled(false);
        l->SetEnabled(true);
    }
    source->changed(1);
    EXPECT_EQ(l->heard, std::vector<int>{1});
    EXPECT_EQ(source->changed.Count(), 1u);
}

TEST_F(ListenWhileEnabledTest, AFreedListenerLeavesNoHandlerBehind) {
    Listener* l = MakeListener();
    Destroy(&l->gameObject());
    world.Step();
    EXPECT_FALSE(source->changed.HasListeners());
    source->changed(3);  // must not call into the freed listener
}

TEST_F(ListenWhileEnabledTest, ASourceFreedFirstLeavesTheListenerSafeToDisableEnableAndFree) {
    Listener* l = MakeListener();
    // The raw pointer stays usable because only the source is freed at first; the Ref is there to
    // show at the end that the listener went too.
    Ref<Listener> listener = l;
    Destroy(&source->gameObject());
    world.Step();
    l->SetEnabled(false);
    l->SetEnabled(true);  // its event is gone: nothing to subscribe to
    Destroy(&l->gameObject());
    world.Step();
    EXPECT_FALSE(listener);
}

}  // namespace
