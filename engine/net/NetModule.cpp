/*
 * Main-thread side of the HTTP service. Each call becomes a Transfer that is entered in pending_
 * with its callback and handed to the worker. Once a frame PollEvents drops cancelled and
 * ownerless entries, then takes the finished transfers and runs their callbacks. The id links a
 * finished transfer to its entry, and an entry is erased before its callback runs, so a callback
 * runs at most once.
 */
#include "engine/net/NetModule.h"

#include <curl/curl.h>

#include "engine/net/TransferWorker.h"

namespace engine::net {
namespace {

std::shared_ptr<Transfer> MakeTransfer(Transfer::Kind kind, std::string url,
                                       const HttpOptions& options) {
    auto transfer = std::make_shared<Transfer>();
    transfer->kind = kind;
    transfer->url = std::move(url);
    transfer->options = options;
    return transfer;
}

}  // namespace

NetModule::NetModule() {
    // Has to come before the worker, whose constructor already creates a curl handle.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_ = std::make_unique<TransferWorker>();
}

NetModule::~NetModule() {
    // Joins the worker thread first, since curl must not be in use when it is cleaned up below.
    worker_.reset();
    // Request handles may outlive the module; the flag makes their pending() turn false.
    for (auto& [id, entry] : pending_) entry.transfer->cancelled = true;
    curl_global_cleanup();
}

Request NetModule::Get(std::string url, const HttpOptions& options, TextCallback done) {
    // The map stores one callback type, so a text callback is wrapped to see only the HttpResponse
    // part.
    return Submit(MakeTransfer(Transfer::Kind::Text, std::move(url), options),
                  [done = std::move(done)](const ImageResponse& r) { done(r); });
}

Request NetModule::GetImage(std::string url, const HttpOptions& options, ImageCallback done) {
    return Submit(MakeTransfer(Transfer::Kind::Image, std::move(url), options), std::move(done));
}

Request NetModule::PostJson(std::string url, std::string json, const HttpOptions& options,
                            TextCallback done) {
    auto transfer = MakeTransfer(Transfer::Kind::Text, std::move(url), options);
    transfer->jsonBody = std::move(json);
    return Submit(std::move(transfer),
                  [done = std::move(done)](const ImageResponse& r) { done(r); });
}

Request NetModule::Submit(std::shared_ptr<Transfer> transfer, ImageCallback done) {
    // Ids count up and are not reused, so a late result cannot reach another request's callback.
    transfer->id = nextId_++;
    pending_.emplace(transfer->id, Pending{transfer, std::move(done)});
    worker_->Submit(transfer);
    return Request(std::move(transfer));
}

void NetModule::PollEvents() {
    CancelOrphans();
    // The finished list is taken once, so a request made inside a callback is delivered by a later
    // poll at the earliest.
    for (const auto& transfer : worker_->TakeFinished()) Deliver(transfer);
}

// Cancelled here as well as at delivery, so the worker lets go of the transfer early.
void NetModule::CancelOrphans() {
    // Erasing the entry also destroys the callback with its captures; if the transfer still
    // finishes, Deliver finds no entry and ignores it.
    std::erase_if(pending_, [](const auto& entry) {
        Transfer& transfer = *entry.second.transfer;
        if (transfer.OwnerGone()) transfer.cancelled = true;
        return transfer.cancelled.load();
    });
}

void NetModule::Deliver(const std::shared_ptr<Transfer>& transfer) {
    auto it = pending_.find(transfer->id);
    if (it == pending_.end()) return;
    // Moved out and erased before the call, because the callback may itself add requests to
    // pending_.
    ImageCallback done = std::move(it->second.done);
    pending_.erase(it);
    // An earlier callback of this frame may have cancelled it or destroyed its owner.
    if (transfer->cancelled || transfer->OwnerGone()) return;
    // Set before the call, so pending() is already false inside the callback.
    transfer->delivered = true;
    done(transfer->response);
}

}  // namespace engine::net
