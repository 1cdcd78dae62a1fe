/*
 * Sends queued analytics events to a collector from a thread of its own. Run sleeps for the
 * current wait, then SendAll takes the oldest batch, wraps it with Body, posts it and removes it
 * once delivered, until the queue is empty, a post fails or the deadline passes. Stop, which the
 * destructor also calls, sets that deadline and wakes the thread for one last SendAll.
 */
#include "sdk/analytics/EventSender.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "sdk/analytics/CollectorClient.h"

namespace sdk {

// thread_ is the last member of the class, so Run starts only when the settings, backoff, mutex
// and deadline are ready; keep it last.
EventSender::EventSender(EventQueue& queue, const AnalyticsSettings& settings)
    : queue_(queue),
      settings_(settings),
      backoff_(settings.retryFirst, settings.retryCeiling),
      thread_([this] { Run(); }) {}

EventSender::~EventSender() {
    Stop(settings_.quitFlushLimit);
}

void EventSender::Stop(std::chrono::milliseconds flushLimit) {
    {
        std::lock_guard lock(mutex_);
        // A second call, such as the destructor's after an explicit Stop, ends here, since a
        // thread can be joined only once.
        if (stopping_) return;
        stopping_ = true;
        // Atomic because SendAll reads it without the lock; a round already under way meets the
        // new limit at its next batch.
        deadline_ = (Clock::now() + flushLimit).time_since_epoch().count();
    }
    wake_.notify_all();
    thread_.join();
}

void EventSender::Run() {
    auto wait = settings_.batchInterval;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // True means stopping, even if the flag was set before the wait began; false means the
            // wait ran out and a round is due.
            if (wake_.wait_for(lock, wait, [this] { return stopping_; })) break;
        }
        const bool sent = SendAll();
        wait = sent ? settings_.batchInterval : backoff_.Failed();
        if (sent) backoff_.Succeeded();
    }
    SendAll();
}

bool EventSender::SendAll() {
    for (;;) {
        const auto batch = queue_.OldestBatch(settings_.maxBatch);
        if (batch.empty()) return true;
        const Clock::time_point deadline{Clock::duration(deadline_.load())};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Less than a millisecond left is cut to 0 and ends the round. Until Stop is called the
        // deadline is the clock's maximum.
        if (left.count() <= 0) return false;
        const PostResult r = CollectorClient::PostJson(
            settings_.collectorUrl, Body(batch), std::min(settings_.postTimeout, left), deadline_);
        if (!r.delivered()) {
            engine::Log::Warning(
                "Analytics collector " + settings_.collectorUrl + " did not take " +
                std::to_string(batch.size()) + " events (" +
                (r.error.empty() ? "status " + std::to_string(r.status) : r.error) +
                "); they stay queued");
            return false;
        }
        // The range runs from first to last id, so it also takes out the damaged rows that Body
        // skipped.
        queue_.Remove(batch.front().id, batch.back().id);
    }
}

// Events were written by our own serialiser, but a row damaged on disk must not make every
// later post invalid: such a row is left out (and goes with the batch) with a warning.
std::string EventSender::Body(const std::vector<QueuedEvent>& batch) {
    std::string events;
    for (const QueuedEvent& e : batch) {
        if (!nlohmann::json::accept(e.json)) {
            engine::Log::Warning("Analytics event " + std::to_string(e.id) +
                                 " in the queue is not valid JSON; dropped");
            continue;
        }
        if (!events.empty()) events += ',';
        events += e.json;
    }
    const nlohmann::json head = {{"game", "longshot"},
                                 {"build", batch.front().build},
                                 {"session_id", batch.front().session}};
    std::string body = head.dump();
    // Takes off the closing brace, so that the events can be joined on as text and the object
    // closed again after them.
    body.pop_back();
    body += ",\"events\":[" + events + "]}";
    return body;
}

}  // namespace sdk
