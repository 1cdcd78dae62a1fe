#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/net/NetModule.h"
#include "tests/support/TestWorld.h"

namespace net_tests {

using namespace std::chrono_literals;
using engine::net::HttpOptions;
using engine::net::HttpResponse;
using engine::net::ImageResponse;

// A real HTTP server on 127.0.0.1 with a free port and a fixed set of routes:
//   /status/N  answers N;  /text  a short text;  /big/N, /chunked/N  N bytes (with and without
//   a length);  /slow/MS  answers after MS milliseconds;  /gate  answers at the next Open() (or
//   after 3 s); /loop  redirects to itself;  /hop/N  redirects N times, then answers;  /to?url=U
//   redirects to U;  /notimage  text sent as a PNG;  /png  a 7x5 PNG;  /echo  (POST) keeps what it
//   got;  POST /status/N  answers N.
class TestServer {
public:
    TestServer();
    ~TestServer();

    std::string Url(const std::string& path) const;
    void Open();  // lets the /gate requests waiting now answer
    int gateArrivals() const { return gateArrivals_; }
    int gateAnswers() const { return gateAnswers_; }
    std::string receivedBody() const;
    std::string receivedType() const;

private:
    void AddRoutes();
    // Waits until `ready` holds or the server stops; false when it stopped.
    bool Wait(const std::function<bool()>& ready, std::chrono::milliseconds limit);

    httplib::Server server_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int openings_ = 0;
    bool stopping_ = false;
    std::atomic<int> gateArrivals_{0};
    std::atomic<int> gateAnswers_{0};
    std::string receivedBody_;
    std::string receivedType_;
    std::thread thread_;
};

// A 7x5 PNG whose top-left pixel is red and bottom-left pixel is blue; the rest is white.
std::string MakePng();

// An engine with the net module and the server; results arrive as frames are stepped.
class NetTest : public ::testing::Test {
public:
    NetTest();

    engine::net::NetModule& net() { return *net_; }
    // Steps frames until `done` holds; false after a few seconds without it.
    bool StepUntil(const std::function<bool()>& done);
    // Steps a few frames with short pauses, long enough for a local answer to come back.
    void StepAWhile();

    // Null when nothing arrived within a few seconds.
    std::optional<HttpResponse> GetNow(const std::string& url, HttpOptions options = {});
    std::optional<ImageResponse> GetImageNow(const std::string& url, HttpOptions options = {});

    TestServer server;  // outlives the engine, so the client hangs up first
    testing_support::TestWorld world;

private:
    engine::net::NetModule* net_;
};

}  // namespace net_tests
