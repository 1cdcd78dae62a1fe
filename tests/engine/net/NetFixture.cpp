/*
 * Runs the HTTP server that the net tests talk to and steps engine frames until answers arrive.
 * The server listens on its own thread, and handlers that hold an answer back wait on one
 * condition variable, which Open() and the destructor signal. The mutex guards the opening count,
 * the stop flag and the received data, while the gate counters are atomics that tests read without
 * it. On the client side, StepUntil is the loop behind GetNow and GetImageNow.
 */
#include "tests/engine/net/NetFixture.h"

#include <stb_image_write.h>

namespace net_tests {

TestServer::TestServer() {
    AddRoutes();
    // Binding happens before the thread starts, so the port is known by the time anyone asks for a
    // Url(). The constructor then waits until the server runs, which keeps a test from using or
    // stopping it too early.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
}

TestServer::~TestServer() {
    {
        std::lock_guard lock(mutex_);
        // Waiting handlers are released before the server is stopped and joined. Otherwise a
        // request held at /gate could delay the join for up to 3 seconds.
        stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
}

std::string TestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestServer::Open() {
    {
        std::lock_guard lock(mutex_);
        // A count instead of a flag lets one call release the requests already waiting, while a
        // later request reads the new value and waits for the next call.
        ++openings_;
    }
    changed_.notify_all();
}

std::string TestServer::receivedBody() const {
    // Handlers write this field on server threads, so the copy is made under the lock.
    std::lock_guard lock(mutex_);
    return receivedBody_;
}

std::string TestServer::receivedType() const {
    std::lock_guard lock(mutex_);
    return receivedType_;
}

bool TestServer::Wait(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // `ready` is called with the mutex held, so it may read guarded fields but must not lock the
    // mutex itself.
    changed_.wait_for(lock, limit, [&] { return stopping_ || ready(); });
    // Running out of time also returns true; a caller that must tell the two apart has to check
    // its condition again.
    return !stopping_;
}

void TestServer::AddRoutes() {
    using httplib::Request;
    using httplib::Response;
    server_.Get(R"(/status/(\d+))", [](const Request& req, Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    server_.Get("/text", [](const Request&, Response& res) {
        res.set_content("hello over http", "text/plain");
    });
    server_.Get(R"(/big/(\d+))", [](const Request& req, Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    server_.Get(R"(/chunked/(\d+))", [](const Request& req, Response& res) {
        const size_t total = std::stoul(req.matches[1]);
        // The provider is called repeatedly, and `sent` lives on in the lambda between calls. A
        // total of 5000 goes out as five pieces of 1000, with done() after the last.
        res.set_chunked_content_provider(
            "text/plain", [total, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
                const std::string piece(std::min<size_t>(1000, total - sent), 'x');
                sent += piece.size();
                sink.write(piece.data(), piece.size());
                if (sent == total) sink.done();
                return true;
            });
    });
    server_.Get(R"(/slow/(\d+))", [this](const Request& req, Response& res) {
        // The condition never holds, so the wait lasts the full time unless the server is
        // stopping, in which case no body is set.
        if (!Wait([] { return false; }, std::chrono::milliseconds(std::stoi(req.matches[1]))))
            return;
        res.set_content("slow but here", "text/plain");
    });
    server_.Get("/gate", [this](const Request&, Response& res) {
        int seen = 0;
        {
            std::lock_guard lock(mutex_);
            // The count is read before the arrival is announced. In the other order, a test could
            // see the arrival and call Open() first; this handler would then take the new count as
            // its starting point and wait out the 3 seconds.
            seen = openings_;
        }
        ++gateArrivals_;
        if (!Wait([this, seen] { return openings_ != seen; }, 3s)) return;
        // Counts answers given after the 3 second limit as well as those released by Open(), but
        // not requests ended by shutdown.
        ++gateAnswers_;
        res.set_content("gated", "text/plain");
    });
    server_.Get("/loop", [](const Request&, Response& res) { res.set_redirect("/loop"); });
    server_.Get(R"(/hop/(\d+))", [](const Request& req, Response& res) {
        // /hop/3 redirects to 2, 1 and 0, three redirects in all, and the last one answers.
        const int left = std::stoi(req.matches[1]);
        if (left == 0)
            res.set_content("arrived", "text/plain");
        else
            res.set_redirect("/hop/" + std::to_string(left - 1));
    });
    server_.Get("/to", [](const Request& req, Response& res) {
        res.set_redirect(req.get_param_value("url"));
    });
    server_.Get("/notimage", [](const Request&, Response& res) {
        // The type claims PNG, so the client has to find out from the content that it is no image.
        res.set_content("this is not a picture", "image/png");
    });
    server_.Get("/png",
                [](const Request&, Response& res) { res.set_content(MakePng(), "image/png"); });
    server_.Post(R"(/status/(\d+))", [](const Request& req, Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    server_.Post("/echo", [this](const Request& req, Response& res) {
        {
            std::lock_guard lock(mutex_);
            // Stored before the answer goes out, so a test that has its answer can read both
            // fields at once.
            receivedBody_ = req.body;
            receivedType_ = req.get_header_value("Content-Type");
        }
        res.status = 201;
        res.set_content(R"({"received":)" + std::to_string(req.body.size()) + "}",
                        "application/json");
    });
}

std::string MakePng() {
    constexpr int w = 7, h = 5;
    // Filling with 255 makes every pixel white and opaque; `set` leaves the fourth byte alone, so
    // alpha stays at 255.
    std::vector<uint8_t> rgba(w * h * 4, 255);
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &rgba[(y * w + x) * 4];
        p[0] = r, p[1] = g, p[2] = b;
    };
    set(0, 0, 255, 0, 0);      // first row of the file: the top
    set(0, h - 1, 0, 0, 255);  // last row: the bottom
    std::string png;
    // The encoder hands its output to the callback, which appends it to `png`. The last argument
    // is the length of a row, 7 * 4 = 28 bytes.
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
        },
        &png, w, h, 4, rgba.data(), w * 4);
    return png;
}

NetTest::NetTest() : net_(&world.engine().AddModule<engine::net::NetModule>()) {}

bool NetTest::StepUntil(const std::function<bool()>& done) {
    // The limit is measured in real time and not in frames, because the answer comes from another
    // thread at its own pace.
    const auto limit = std::chrono::steady_clock::now() + 5s;
    // The condition is checked before the clock, so one that already holds succeeds without a
    // single step.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        world.Step();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void NetTest::StepAWhile() {
    // The pauses alone add up to at least 100 ms.
    for (int i = 0; i < 50; ++i) {
        world.Step();
        std::this_thread::sleep_for(2ms);
    }
}

std::optional<HttpResponse> NetTest::GetNow(const std::string& url, HttpOptions options) {
    std::optional<HttpResponse> result;
    auto request = net().Get(url, options, [&](const HttpResponse& r) { result = r; });
    // The return value is not needed, since a timeout leaves `result` empty. The request may still
    // be running then, which is why it is cancelled before `result` goes out of scope.
    StepUntil([&] { return result.has_value(); });
    request.Cancel();  // the callback holds locals
    return result;
}

std::optional<ImageResponse> NetTest::GetImageNow(const std::string& url, HttpOptions options) {
    std::optional<ImageResponse> result;
    auto request = net().GetImage(url, options, [&](const ImageResponse& r) { result = r; });
    StepUntil([&] { return result.has_value(); });
    request.Cancel();  // the callback holds locals
    return result;
}

}  // namespace net_tests
