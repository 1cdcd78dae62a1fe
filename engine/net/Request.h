#pragma once
#include <memory>

namespace engine::net {

struct Transfer;

// A request in flight. Copies refer to the same request; dropping them does not cancel it.
class Request {
public:
    Request() = default;

    // Nothing is delivered after this. Safe on the main thread at any time, callbacks included.
    void Cancel();
    // Neither delivered nor cancelled yet.
    bool pending() const;

private:
    friend class NetModule;
    explicit Request(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}

    std::shared_ptr<Transfer> transfer_;
};

}  // namespace engine::net
