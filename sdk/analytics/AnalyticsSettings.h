#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace sdk {

// How the event pipeline queues and delivers. A call names only what differs.
struct AnalyticsSettings {
    std::string collectorUrl;  // empty: events are only queued
    std::string build = "dev";
    std::chrono::milliseconds batchInterval{10000};
    size_t maxQueued = 10000;  // beyond this the oldest events go
    size_t maxBatch = 200;     // events in one post
    std::chrono::milliseconds retryFirst{1000};
    std::chrono::milliseconds retryCeiling{300000};
    std::chrono::milliseconds postTimeout{10000};
    std::chrono::milliseconds quitFlushLimit{2000};

    // The "analytics" section of the configuration; a value out of range keeps its default
    // with a warning.
    static AnalyticsSettings FromConfig();
};

}  // namespace sdk
