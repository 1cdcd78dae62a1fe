#pragma once
#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Transfer.h"

namespace engine::net {

// Runs every transfer on one thread through curl's multi interface. The main thread only hands
// transfers in and takes finished ones out; neither call waits on the network.
class TransferWorker {
public:
    TransferWorker();
    ~TransferWorker();  // stops at once, dropping unfinished transfers
    TransferWorker(const TransferWorker&) = delete;
    TransferWorker& operator=(const TransferWorker&) = delete;

    void Submit(std::shared_ptr<Transfer> transfer);
    std::vector<std::shared_ptr<Transfer>> TakeFinished();

private:
    struct Active {
        std::shared_ptr<Transfer> transfer;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        bool capped = false;
        char error[CURL_ERROR_SIZE] = {};
    };

    static size_t OnBody(char* data, size_t size, size_t count, void* active);

    void Run();
    void StartQueued();
    void Start(std::shared_ptr<Transfer> transfer);
    void DropCancelled();
    void CollectDone();
    void Finish(CURL* easy, CURLcode code);
    void Remove(CURL* easy);

    CURLM* multi_;
    std::map<CURL*, std::unique_ptr<Active>> active_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> queued_;
    std::vector<std::shared_ptr<Transfer>> finished_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace engine::net
