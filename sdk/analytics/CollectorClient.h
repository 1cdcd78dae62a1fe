#pragma once
#include <atomic>
#include <chrono>
#include <string>

namespace sdk {

struct PostResult {
    long status = 0;    // 0 when no answer arrived
    std::string error;  // why no answer arrived; empty otherwise
    bool delivered() const { return error.empty() && status >= 200 && status < 300; }
};

// Blocking JSON posts to the collector, made on the sender's own thread.
class CollectorClient {
public:
    using Clock = std::chrono::steady_clock;

    // Gives up after `timeout`, or as soon as the clock passes `abortAt` (which another thread
    // may move closer while the post runs).
    static PostResult PostJson(const std::string& url, const std::string& body,
                               std::chrono::milliseconds timeout,
                               const std::atomic<Clock::rep>& abortAt);
};

}  // namespace sdk
