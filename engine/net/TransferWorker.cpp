/*
 * Runs HTTP transfers on a single thread that owns the active ones. Submit queues a transfer under
 * the mutex and wakes the thread; Run starts it, lets curl move data, and Finish fills the
 * response and puts it on the finished list for TakeFinished. The mutex guards the two lists and
 * the stop flag, while active_ belongs to the thread alone until the destructor has joined it.
 */
#include "engine/net/TransferWorker.h"

#include <algorithm>
#include <utility>

#include "engine/net/ImageDecoder.h"

namespace engine::net {
namespace {

// A cancelled transfer lets go of its socket within this long even while nothing else happens.
constexpr int kMaxWaitMs = 50;

// The body is emptied so that a partial answer is not taken for a whole one.
void FillFailure(HttpResponse& response, CURLcode code, const char* detail, bool capped,
                 size_t maxBytes) {
    response.body.clear();
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    // Two ways to hit the limit: OnBody stopping the transfer, which curl reports as a write error
    // and only the flag explains, or curl refusing the announced length.
    response.capped = capped || code == CURLE_FILESIZE_EXCEEDED;
    if (response.capped)
        response.error = "answer larger than " + std::to_string(maxBytes) + " bytes";
    else
        response.error = detail[0] ? detail : curl_easy_strerror(code);
}

void DecodeBody(ImageResponse& response) {
    // An error status such as 404 keeps its body undecoded and gets no decoding error.
    if (!response.ok()) return;
    if (auto image = DecodeImage(response.body))
        response.image = std::move(*image);
    else
        response.error = "answer is not a PNG or JPEG image";
}

}  // namespace

TransferWorker::TransferWorker() : multi_(curl_multi_init()), thread_([this] { Run(); }) {}

TransferWorker::~TransferWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Ends a poll in progress, so the thread sees the flag without waiting out its timeout.
    curl_multi_wakeup(multi_);
    // From here on active_ can be touched without the thread.
    thread_.join();
    while (!active_.empty()) {
        CURL* easy = active_.begin()->first;
        // Skips waiting for a name lookup still running, so quitting never hangs on DNS.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        Remove(easy);
    }
    curl_multi_cleanup(multi_);
}

void TransferWorker::Submit(std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
}

std::vector<std::shared_ptr<Transfer>> TransferWorker::TakeFinished() {
    std::lock_guard lock(mutex_);
    // Leaves an empty list behind, so each finished transfer is handed out once.
    return std::exchange(finished_, {});
}

void TransferWorker::Run() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        StartQueued();
        // Runs before curl does any work, so a transfer cancelled since the last round moves no
        // more data.
        DropCancelled();
        int running = 0;
        curl_multi_perform(multi_, &running);
        CollectDone();
        // Returns early on socket activity or a wakeup. A wakeup sent before the poll begins is
        // remembered, so a transfer queued after StartQueued does not wait the full 50 ms.
        curl_multi_poll(multi_, nullptr, 0, kMaxWaitMs, nullptr);
    }
}

void TransferWorker::StartQueued() {
    std::vector<std::shared_ptr<Transfer>> queued;
    {
        std::lock_guard lock(mutex_);
        // Only the swap happens under the lock, so Submit on the main thread is not held up while
        // handles are set up.
        queued.swap(queued_);
    }
    for (auto& transfer : queued)
        if (!transfer->cancelled) Start(std::move(transfer));
}

void TransferWorker::Start(std::shared_ptr<Transfer> transfer) {
    auto active = std::make_unique<Active>();
    CURL* easy = curl_easy_init();
    const HttpOptions& o = transfer->options;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
    // Stops an answer whose announced length is too large before its body arrives; OnBody covers
    // answers that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    // Keeps curl from using signals for timeouts, which does not work in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &TransferWorker::OnBody);
    // Curl keeps this pointer and the error buffer's; the Active lives on the heap, so moving its
    // unique_ptr into the map leaves both valid.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->error);
    if (transfer->jsonBody) {
        active->headers = curl_slist_append(nullptr, "Content-Type: application/json");
        // Without this curl holds a long body back up to a second, waiting for "100 Continue".
        active->headers = curl_slist_append(active->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active->headers);
        // With an explicit size the body is sent whole even if it contains zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->jsonBody->size()));
        // Curl does not copy the body, so the transfer has to stay alive as long as the handle;
        // the Active's shared pointer sees to that.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->jsonBody->data());
    }
    active->transfer = std::move(transfer);
    active->easy = easy;
    curl_multi_add_handle(multi_, easy);
    active_.emplace(easy, std::move(active));
}

size_t TransferWorker::OnBody(char* data, size_t size, size_t count, void* user) {
    auto& active = *static_cast<Active*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the body never exceeds the limit: with maxBytes 100 and 90
    // held, 10 more bytes fit and 11 stop the transfer.
    if (active.body.size() + bytes > active.transfer->options.maxBytes) {
        active.capped = true;
        return 0;  // any short count makes curl stop the transfer
    }
    active.body.append(data, bytes);
    return bytes;
}

void TransferWorker::DropCancelled() {
    // Gathered first because Remove erases from the map being walked.
    std::vector<CURL*> cancelled;
    for (const auto& [easy, active] : active_)
        if (active->transfer->cancelled) cancelled.push_back(easy);
    for (CURL* easy : cancelled) Remove(easy);
}

void TransferWorker::CollectDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
}

void TransferWorker::Finish(CURL* easy, CURLcode code) {
    Active& active = *active_.at(easy);
    Transfer& transfer = *active.transfer;
    ImageResponse& response = transfer.response;
    // Read while the handle still exists. A failed transfer can have a status too, if the headers
    // came before the failure.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    // Success here means the answer arrived in full, whatever its status.
    if (code == CURLE_OK) {
        response.body = std::move(active.body);
        if (transfer.kind == Transfer::Kind::Image) DecodeBody(response);
    } else {
        FillFailure(response, code, active.error, active.capped, transfer.options.maxBytes);
    }
    {
        std::lock_guard lock(mutex_);
        // This hands the response to the main thread, so it must be complete by now and is not
        // touched afterwards.
        finished_.push_back(active.transfer);
    }
    Remove(easy);
}

// The handle leaves the multi handle before its cleanup, and the headers and the Active are freed
// last because the handle points into them. The reference Finish holds is dead after this.
void TransferWorker::Remove(CURL* easy) {
    auto it = active_.find(easy);
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(it->second->headers);
    active_.erase(it);
}

}  // namespace engine::net
