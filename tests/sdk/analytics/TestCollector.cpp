/*
 * Runs an HTTP server on its own thread and records what is posted to it. The handler counts a
 * post, waits out the delay, asks answer_ for the status and keeps the body on a 2xx. Counter,
 * bodies and stop flag are shared with the test's thread under one mutex.
 */
#include "tests/sdk/analytics/TestCollector.h"

namespace analytics_tests {

TestCollector::TestCollector(Answer answer, std::chrono::milliseconds delay)
    : answer_(std::move(answer)), delay_(delay) {
    server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        const int post = posts_++;
        changed_.notify_all();
        // The wait frees the mutex, so posts() stays readable meanwhile. It returns true only when
        // the destructor has set stopping_, and such a post is not kept.
        if (delay_.count() > 0 && changed_.wait_for(lock, delay_, [this] { return stopping_; }))
            return;
        res.status = answer_(post);
        if (res.status >= 200 && res.status < 300)
            accepted_.push_back(nlohmann::json::parse(req.body));
        changed_.notify_all();
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestCollector::~TestCollector() {
    {
        std::lock_guard lock(mutex_);
        // Set before stop() and join(), or a delayed handler would hold up the join until its
        // delay ended.
        stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
}

std::string TestCollector::Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/collect";
}

int TestCollector::posts() const {
    std::lock_guard lock(mutex_);
    return posts_;
}

std::vector<nlohmann::json> TestCollector::accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

std::vector<nlohmann::json> TestCollector::events() const {
    std::vector<nlohmann::json> all;
    for (const auto& body : accepted())
        for (const auto& e : body["events"]) all.push_back(e);
    return all;
}

bool TestCollector::WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Catches a condition that came true during the last sleep.
    return ready();
}

}  // namespace analytics_tests
