#include "engine/platform/URLAllowList.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool IsScheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// After "http:" comes "//", the authority up to the path, query or fragment, and in it the host
// after any user info and before any port.
std::string_view Host(std::string_view afterScheme) {
    if (!afterScheme.starts_with("//")) return {};
    std::string_view authority = afterScheme.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view{}
                                               : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

}  // namespace

std::optional<std::string> URLAllowList::Refusal(std::string_view url) {
    if (url.empty()) return "it is empty";
    const bool hasControlOrSpace = std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    if (hasControlOrSpace) return "it contains whitespace or a control character";
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || !IsScheme(url.substr(0, colon)))
        return "it has no scheme";
    const std::string scheme = Lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (Host(rest).empty()) return "it has no host";
        return std::nullopt;
    }
    if (scheme == "market") {
        if (rest.find_first_not_of('/') == std::string_view::npos) return "it names nothing";
        return std::nullopt;
    }
    return "the scheme " + scheme + " is not allowed";
}

}  // namespace engine
