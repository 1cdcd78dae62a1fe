#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/EventQueue.h"
#include "sdk/analytics/RetryBackoff.h"

namespace sdk {

// The background sender: every batch interval it posts the queued events, oldest first, and
// removes them from the queue only when the collector answers 2xx. A failure waits longer each
// time (the retry backoff) before the next try.
class EventSender {
public:
    EventSender(EventQueue& queue, const AnalyticsSettings& settings);
    ~EventSender();  // Stop with the quit flush limit
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // One last try at sending everything, a post in flight included, within `flushLimit`; then
    // the thread ends. What is not sent stays queued for the next run.
    void Stop(std::chrono::milliseconds flushLimit);

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    // Posts batches until the queue is empty (true), a post fails or the deadline passes.
    bool SendAll();
    std::string Body(const std::vector<QueuedEvent>& batch);

    EventQueue& queue_;
    AnalyticsSettings settings_;
    RetryBackoff backoff_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<Clock::rep> deadline_{Clock::time_point::max().time_since_epoch().count()};
    std::thread thread_;
};

}  // namespace sdk
