/*
 * Checks when a request's callback may still run: not after its owner is destroyed, after it is
 * cancelled or after its engine is gone, but normally while the owner lives. The tests use the
 * server's gate to hold an answer back, end the request in the meantime, and then open the gate.
 * Arrival counts make sure that a request has really reached the server before it is ended.
 */
#include "engine/core/GameObject.h"
#include "tests/engine/net/NetFixture.h"

namespace net_tests {
namespace {

using engine::net::Request;
using RequestLifetimeTest = NetTest;

// A request held back by the server, and a second one that shows when the first would have
// been answered.
struct HeldRequest {
    // Checked again at the end of each round, so an owner that the case has already destroyed is
    // not destroyed twice.
    engine::Ref<engine::GameObject> owner;
    Request request;
    int calls = 0;
};

TEST_F(RequestLifetimeTest, ARequestEndedBeforeItsAnswerDeliversNothing) {
    struct Case {
        std::string how;
        std::function<void(NetTest&, HeldRequest&)> end;
    };
    // The third way cancels from inside another request's callback, while the module is in the
    // middle of delivering answers.
    const Case cases[] = {
        {"owner destroyed", [](NetTest&, HeldRequest& held) { engine::Destroy(held.owner.get()); }},
        {"cancelled", [](NetTest&, HeldRequest& held) { held.request.Cancel(); }},
        {"cancelled by another request's callback",
         [](NetTest& test, HeldRequest& held) {
             bool done = false;
             auto other = test.net().Get(test.server.Url("/text"), {}, [&](const HttpResponse&) {
                 held.request.Cancel();
                 done = true;
             });
             ASSERT_TRUE(test.StepUntil([&] { return done; }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HeldRequest held;
        held.owner = world.Create("Owner");
        // The server counts arrivals across all rounds, so each round waits for two more than it
        // started with.
        const int arrivals = server.gateArrivals();
        held.request = net().Get(server.Url("/gate"), {.owner = held.owner},
                                 [&](const HttpResponse&) { ++held.calls; });
        bool controlDone = false;
        auto control =
            net().Get(server.Url("/gate"), {}, [&](const HttpResponse&) { controlDone = true; });
        ASSERT_TRUE(StepUntil([&] { return server.gateArrivals() == arrivals + 2; }));

        c.end(*this, held);
        // One frame lets the ending take effect before pending() is checked.
        world.Step();
        EXPECT_FALSE(held.request.pending());

        // Both requests are waiting by now, so this one call releases them together. The control's
        // answer shows that the gate did open, and the extra frames leave time for a late delivery
        // to the ended request.
        server.Open();
        ASSERT_TRUE(StepUntil([&] { return controlDone; }));
        StepAWhile();
        EXPECT_EQ(held.calls, 0);
        if (held.owner) engine::Destroy(held.owner.get());
    }
}

TEST_F(RequestLifetimeTest, ACallbackMayCancelItselfAndStartAnotherRequest) {
    int firstCalls = 0;
    std::optional<HttpResponse> second;
    // Both handles are declared outside the callback because it uses them: it cancels `first` and
    // stores the new request in `next`, which must outlive the call.
    Request first, next;
    first = net().Get(server.Url("/text"), {}, [&](const HttpResponse&) {
        ++firstCalls;
        // The callback goes on using its captures after this line, so cancelling must not destroy
        // the function while it is running.
        first.Cancel();
        next = net().Get(server.Url("/status/200"), {}, [&](const HttpResponse& r) { second = r; });
    });
    ASSERT_TRUE(StepUntil([&] { return second.has_value(); }));
    StepAWhile();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second->body, "status 200");
}

TEST_F(RequestLifetimeTest, ALiveOwnerGetsItsAnswer) {
    auto* owner = world.Create("Owner");
    // The counterpart to the destroyed owner: naming an owner does not by itself hold back the
    // answer.
    const auto r = GetNow(server.Url("/text"), {.owner = owner});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "hello over http");
}

TEST_F(RequestLifetimeTest, ShuttingDownDoesNotWaitForAHangingTransfer) {
    // A second world is used so that it can be shut down within the test while the server keeps
    // running.
    auto other = std::make_unique<testing_support::TestWorld>();
    auto& otherNet = other->engine().AddModule<engine::net::NetModule>();
    bool called = false;
    Request request = otherNet.Get(server.Url("/gate"), {.totalTimeout = 60s},
                                   [&](const HttpResponse&) { called = true; });
    // The transfer has to be waiting at the gate before the shutdown, or there would be nothing
    // hanging.
    while (server.gateArrivals() == 0) {
        other->Step();
        std::this_thread::sleep_for(1ms);
    }
    other.reset();
    // The gate answers by itself after 3 seconds, so a count of zero shows that the shutdown was
    // over before that.
    EXPECT_EQ(server.gateAnswers(), 0) << "shutdown waited for the server";
    // The handle outlives its module and can still be asked.
    EXPECT_FALSE(request.pending());
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace net_tests
