/*
 * Sends GET requests through the engine's net module to a local server and checks what the
 * callback gets: status, body, error text and the timedOut and capped flags. Tests that need just
 * the result use GetNow, which steps frames until it arrives; the last two start their own
 * requests to see what happens between frames. FullListener replaces the usual server where a
 * connection must never come about.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "tests/engine/net/NetFixture.h"

namespace net_tests {
namespace {

using HttpGetTest = NetTest;

// Listens but never accepts, with its one-place queue already taken: the kernel drops further
// handshakes, so a client's connect hangs until the client gives up.
class FullListener {
public:
    FullListener() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, so the kernel picks a free one. getsockname then writes it
        // into `address`, where both Url() and the filler connections need it.
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 0);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < 2; ++i) {
            // These sockets do not block, so connect returns at once. A blocking one would hang
            // the constructor as soon as the queue is full.
            fillers_.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            connect(fillers_.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
    }
    ~FullListener() {
        for (int fd : fillers_) close(fd);
        close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int listener_;
    int port_;
    std::vector<int> fillers_;
};

TEST_F(HttpGetTest, AnswersCarryTheirStatusAndBody) {
    struct Case {
        std::string path;
        long status;
        bool ok;
    };
    // A 404 or 500 is still a complete answer: its body arrives and error stays empty. ok() is
    // what tells it from a 200.
    for (const Case& c : {Case{"/status/200", 200, true}, Case{"/status/404", 404, false},
                          Case{"/status/500", 500, false}}) {
        SCOPED_TRACE(c.path);
        const auto r = GetNow(server.Url(c.path));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->ok(), c.ok);
        EXPECT_EQ(r->body, "status " + std::to_string(c.status));
        EXPECT_EQ(r->error, "");
        EXPECT_FALSE(r->timedOut);
        EXPECT_FALSE(r->capped);
    }
}

TEST_F(HttpGetTest, TransfersWithinTheirLimitsSucceed) {
    struct Case {
        std::string path;
        HttpOptions options;
        std::string body;
    };
    // The size and redirect rows meet their limits exactly, 1000 bytes under a cap of 1000 and
    // three hops with three allowed, so the limits must be inclusive.
    const Case cases[] = {
        {"/slow/200", {.totalTimeout = 2s}, "slow but here"},
        {"/big/1000", {.maxBytes = 1000}, std::string(1000, 'x')},
        {"/chunked/1000", {.maxBytes = 1000}, std::string(1000, 'x')},
        {"/hop/3", {.maxRedirects = 3}, "arrived"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = GetNow(server.Url(c.path), c.options);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->ok()) << r->error;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, c.body);
    }
}

TEST_F(HttpGetTest, TransfersPastTheirLimitsFailWithAReason) {
    struct Case {
        std::string what;
        std::string url;
        HttpOptions options{};
        // Rows that leave both flags out expect a failure that is neither a timeout nor a size
        // cap, with the reason in error.
        bool timedOut = false;
        bool capped = false;
    };
    const Case cases[] = {
        {"slow server", server.Url("/slow/2000"), {.totalTimeout = 150ms}, true},
        {"long body with a length", server.Url("/big/5000"), {.maxBytes = 1000}, false, true},
        {"long body without a length",
         server.Url("/chunked/5000"),
         {.maxBytes = 1000},
         false,
         true},
        {"redirect loop", server.Url("/loop"), {.maxRedirects = 3}},
        {"one redirect too many", server.Url("/hop/3"), {.maxRedirects = 2}},
        {"redirect to a file", server.Url("/to?url=file:///etc/hostname")},
        // Aimed at this server: followed, it would wait for an FTP greeting and time out.
        {"redirect to ftp",
         server.Url("/to?url=ftp" + server.Url("/").substr(4)),
         {.totalTimeout = 1s}},
        {"file address", "file:///etc/hostname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = GetNow(c.url, c.options);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok());
        EXPECT_NE(r->error, "");
        // Whatever came in before the failure is dropped, such as the start of the 5000 byte body
        // that ran into the cap.
        EXPECT_EQ(r->body, "");
        EXPECT_EQ(r->timedOut, c.timedOut) << r->error;
        EXPECT_EQ(r->capped, c.capped);
    }
}

TEST_F(HttpGetTest, AServerThatNeverAcceptsTimesOutOnConnect) {
    FullListener listener;
    // GetNow gives up after 5 seconds, long before the total timeout of 60. A result can therefore
    // come just from the connect timeout.
    const auto r = GetNow(listener.Url(), {.connectTimeout = 150ms, .totalTimeout = 60s});
    ASSERT_TRUE(r) << "the connect timeout did not end the transfer";
    EXPECT_TRUE(r->timedOut);
    // No response line was ever received, so there is no status to report.
    EXPECT_EQ(r->status, 0);
    EXPECT_NE(r->error, "");
}

TEST_F(HttpGetTest, FramesRunWhileTheServerHoldsTheAnswer) {
    std::optional<HttpResponse> result;
    auto request = net().Get(server.Url("/gate"), {}, [&](const HttpResponse& r) { result = r; });
    // The request must have reached the server first; otherwise the ten frames below could pass
    // before anything was being held back. They also have to finish within the 3 seconds after
    // which the gate opens by itself.
    ASSERT_TRUE(StepUntil([&] { return server.gateArrivals() == 1; }));
    world.Step(1.0 / 60, 10);
    EXPECT_FALSE(result);
    EXPECT_TRUE(request.pending());
    server.Open();
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->body, "gated");
    EXPECT_FALSE(request.pending());
}

TEST_F(HttpGetTest, AnswersArriveOnlyInAFrameOnTheMainThread) {
    int calls = 0;
    std::thread::id caller;
    auto request = net().Get(server.Url("/text"), {}, [&](const HttpResponse&) {
        ++calls;
        caller = std::this_thread::get_id();
    });
    std::this_thread::sleep_for(300ms);  // the worker has the answer by now
    // No frame ran during the sleep, so a call by now would have come straight from the worker.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
    // More frames give a second delivery of the same answer the chance to show itself.
    StepAWhile();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(caller, std::this_thread::get_id());
}

}  // namespace
}  // namespace net_tests
