/*
 * Posts one JSON body and returns either the HTTP status or the reason no answer came. The
 * transfer is driven in short steps through a curl multi handle, so that the loop can check the
 * abort time between steps. Handles are made and freed within each call, so no connection is kept
 * for the next post.
 */
#include "sdk/analytics/CollectorClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace sdk {

namespace {

// The collector's answer is not read; its status says everything.
size_t Discard(char*, size_t size, size_t count, void*) {
    // The full byte count must be returned, as curl treats a smaller one as a write error and
    // fails the transfer.
    return size * count;
}

// CURL and CURLM are both void, so each handle kind needs its own deleter.
struct EasyCleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiCleanup {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListCleanup {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// How often a post in progress looks at its abort time.
constexpr int kPollMs = 20;

// Compares raw steady clock ticks and loads the atomic on each call, so a new abort time set by
// another thread is noticed at the next check.
bool Due(const std::atomic<CollectorClient::Clock::rep>& abortAt) {
    return CollectorClient::Clock::now().time_since_epoch().count() > abortAt.load();
}

}  // namespace

PostResult CollectorClient::PostJson(const std::string& url, const std::string& body,
                                     std::chrono::milliseconds timeout,
                                     const std::atomic<Clock::rep>& abortAt) {
    std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    std::unique_ptr<CURLM, MultiCleanup> multi(curl_multi_init());
    if (!curl || !multi) return {0, "the HTTP client could not start"};
    std::unique_ptr<curl_slist, ListCleanup> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"));
    // The empty "Expect:" stops curl from asking for a 100-continue answer before it sends a
    // larger body. The list is released first because append returns the same head, which reset
    // would otherwise free.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    CURL* c = curl.get();
    // curl reads a timeout of 0 as no limit, hence the minimum of 1 ms.
    const long ms = std::max<long>(1, static_cast<long>(timeout.count()));
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // curl keeps this pointer without copying, so the body must stay alive and unchanged until the
    // transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
    // Connecting gets at most five seconds of the total: a timeout of 10000 ms allows 5000, one of
    // 2000 allows 2000.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(ms, 5000L));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);

    curl_multi_add_handle(multi.get(), c);
    int running = 1;
    while (running) {
        curl_multi_perform(multi.get(), &running);
        if (!running) break;
        if (Due(abortAt)) {
            // The easy handle is detached before the owners above free both handles.
            curl_multi_remove_handle(multi.get(), c);
            return {0, "given up: the game is closing"};
        }
        // Sleeps until the socket has something to do or the interval is over, which avoids a busy
        // loop and still reaches the abort check soon.
        curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
    }
    int left = 0;
    const CURLMsg* message = curl_multi_info_read(multi.get(), &left);
    // Only one transfer was added, so one message is expected; none at all counts as a failed
    // receive.
    const CURLcode rc = message ? message->data.result : CURLE_RECV_ERROR;
    curl_multi_remove_handle(multi.get(), c);
    // An HTTP error such as 500 is still CURLE_OK: it goes on to the status below with an empty
    // error, and delivered() sorts it out.
    if (rc != CURLE_OK) return {0, curl_easy_strerror(rc)};
    PostResult result;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    return result;
}

}  // namespace sdk
