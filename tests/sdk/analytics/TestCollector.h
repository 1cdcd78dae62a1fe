#pragma once
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace analytics_tests {

// A collector on 127.0.0.1: POST /collect answers with the status `answer` gives for the n-th
// post (0-based), after an optional delay, and keeps the bodies it answered 2xx to.
class TestCollector {
public:
    using Answer = std::function<int(int post)>;

    explicit TestCollector(
        Answer answer = [](int) { return 200; }, std::chrono::milliseconds delay = {});
    ~TestCollector();

    std::string Url() const;
    int posts() const;
    std::vector<nlohmann::json> accepted() const;
    // Every accepted event, in arrival order.
    std::vector<nlohmann::json> events() const;
    // Waits until `ready` holds or `limit` passes; returns whether it held.
    bool WaitFor(const std::function<bool()>& ready,
                 std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    httplib::Server server_;
    Answer answer_;
    std::chrono::milliseconds delay_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    int posts_ = 0;
    std::vector<nlohmann::json> accepted_;
    std::thread thread_;
};

}  // namespace analytics_tests
