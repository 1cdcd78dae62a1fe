#pragma once
#include <chrono>

namespace sdk {

// Waits between tries at a server that keeps failing: the first wait, doubling after every
// failure up to a ceiling, and back to the first after a success.
class RetryBackoff {
public:
    using Duration = std::chrono::milliseconds;

    RetryBackoff(Duration first, Duration ceiling) : first_(first), ceiling_(ceiling) {}

    // The wait before the next try after one more failure.
    Duration Failed();
    void Succeeded() { failures_ = 0; }
    int failures() const { return failures_; }

private:
    Duration first_;
    Duration ceiling_;
    int failures_ = 0;
};

}  // namespace sdk
