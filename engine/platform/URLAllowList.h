#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Which URLs may be handed to the system: ASCII http and https URLs with a valid host and port,
// and market links to an app's page.
class URLAllowList {
public:
    static constexpr size_t kMaxLength = 2048;

    // Why the URL is refused, or nothing when it is allowed.
    static std::optional<std::string> Refusal(std::string_view url);
};

}  // namespace engine
