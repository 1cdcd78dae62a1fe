/*
 * Cancels or queries a request through flags shared with its transfer; an empty handle is never
 * pending.
 */
#include "engine/net/Request.h"

#include "engine/net/Transfer.h"

namespace engine::net {

void Request::Cancel() {
    if (transfer_) transfer_->cancelled = true;
}

bool Request::pending() const {
    return transfer_ && !transfer_->cancelled && !transfer_->delivered && !transfer_->OwnerGone();
}

}  // namespace engine::net
