#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Which URLs may be handed to the system: http and https with a host, and market links.
class URLAllowList {
public:
    // Why the URL is refused, or nothing when it is allowed.
    static std::optional<std::string> Refusal(std::string_view url);
};

}  // namespace engine
