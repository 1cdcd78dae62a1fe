#pragma once
#include <atomic>
#include <optional>
#include <string>

#include "engine/net/HttpResponse.h"

namespace engine::net {

// One request as the worker sees it. The worker fills `response`; the main thread reads it only
// after taking the transfer back from the worker's finished list.
struct Transfer {
    enum class Kind { Text, Image };

    uint64_t id = 0;
    Kind kind = Kind::Text;
    std::string url;
    std::optional<std::string> jsonBody;  // set for a POST
    HttpOptions options;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> delivered{false};
    ImageResponse response;

    // Main thread only: refs resolve there.
    bool OwnerGone() const { return options.owner.id() && !options.owner; }
};

}  // namespace engine::net
