/*
 * Decides whether a URL may be handed on, answering with the reason for a refusal or with nothing.
 * Refusal first tests the whole string for emptiness, length and unwanted bytes, then cuts it at
 * the first colon and branches on the lowercased scheme. Web URLs go on to a check of host and
 * port, market links to a fixed prefix and a package name. The helpers keep no state and pass
 * around views into the caller's text, copying only where a std::string is needed.
 */
#include "engine/platform/URLAllowList.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

constexpr std::string_view kMarketDetails = "//details?id=";  // after "market:"

bool IsAlpha(char c) {
    // The cast matters: std::isalpha is undefined for negative values, which bytes from 0x80 up
    // become where char is signed.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAlnum(char c) {
    return IsAlpha(c) || IsDigit(c);
}

bool IsScheme(std::string_view text) {
    if (text.empty() || !IsAlpha(text[0])) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return IsAlnum(c) || c == '+' || c == '-' || c == '.'; });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Splits `text` at each `separator`; every part must pass `valid`.
template <class Valid>
bool AllParts(std::string_view text, char separator, Valid valid) {
    while (true) {
        const size_t end = text.find(separator);
        // With no separator left, end is npos and substr yields the whole remainder, so the last
        // part is tested too. "a..b" gives an empty middle part and "a." an empty last one; both
        // validators passed in below refuse empty parts.
        if (!valid(text.substr(0, end))) return false;
        if (end == std::string_view::npos) return true;
        text.remove_prefix(end + 1);
    }
}

// Letters, digits and inner hyphens, as DNS labels are; a leading hyphen would read as an option
// to whatever handler the URL is passed to.
bool IsHostName(std::string_view host) {
    // 253 and 63 are the DNS length limits for a whole name and for one label.
    if (host.empty() || host.size() > 253) return false;
    return AllParts(host, '.', [](std::string_view label) {
        if (label.empty() || label.size() > 63) return false;
        if (label.front() == '-' || label.back() == '-') return false;
        return std::all_of(label.begin(), label.end(),
                           [](char c) { return IsAlnum(c) || c == '-'; });
    });
}

bool IsIPv6Literal(std::string_view address) {
    if (address.find(':') == std::string_view::npos) return false;
    return std::all_of(address.begin(), address.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
    });
}

bool IsPort(std::string_view port) {
    // These tests come before std::stoi, which throws on an empty or non-numeric string; five
    // digits at most also keep the value within int. "00080" passes as 80, while "65536" fails the
    // range below.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), IsDigit))
        return false;
    const int value = std::stoi(std::string(port));
    return value >= 1 && value <= 65535;
}

// After "http:" comes "//" and the authority up to the path, query or fragment: any user info,
// then a host name or a bracketed IPv6 address, then any port.
std::optional<std::string> AuthorityRefusal(std::string_view afterScheme) {
    if (!afterScheme.starts_with("//")) return "it has no host";
    std::string_view authority = afterScheme.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // User info ends at the last '@' and may hold a colon of its own, so it is dropped before the
    // port is looked for: "user:pw@host:80" leaves "host:80".
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view port;
    bool hasPort = false;
    // Brackets are handled apart because an IPv6 address is full of colons, and cutting at the
    // first one would split the address itself.
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos || !IsIPv6Literal(authority.substr(1, close - 1)))
            return "its host is not a valid address";
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return "its host is not a valid address";
        hasPort = !after.empty();
        port = hasPort ? after.substr(1) : after;
    } else {
        const size_t colon = authority.find(':');
        const std::string_view host = authority.substr(0, colon);
        if (host.empty()) return "it has no host";
        if (!IsHostName(host)) return "its host is not a valid host name";
        hasPort = colon != std::string_view::npos;
        if (hasPort) port = authority.substr(colon + 1);
    }
    if (hasPort && !IsPort(port)) return "its port is not a number from 1 to 65535";
    return std::nullopt;
}

// Android's rule: two or more dot-separated parts, each a letter then letters, digits or '_'.
bool IsPackageName(std::string_view name) {
    if (name.find('.') == std::string_view::npos) return false;
    return AllParts(name, '.', [](std::string_view part) {
        if (part.empty() || !IsAlpha(part.front())) return false;
        return std::all_of(part.begin(), part.end(), [](char c) { return IsAlnum(c) || c == '_'; });
    });
}

}  // namespace

std::optional<std::string> URLAllowList::Refusal(std::string_view url) {
    if (url.empty()) return "it is empty";
    if (url.size() > kMaxLength)
        return "it is longer than " + std::to_string(kMaxLength) + " bytes";
    const bool hasNonAscii = std::any_of(
        url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (hasNonAscii) return "it contains a byte that is not ASCII";
    const bool hasControlOrSpace = std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    if (hasControlOrSpace) return "it contains whitespace or a control character";
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || !IsScheme(url.substr(0, colon)))
        return "it has no scheme";
    const std::string scheme = Lower(url.substr(0, colon));
    if (scheme == "http" || scheme == "https") return AuthorityRefusal(url.substr(colon + 1));
    if (scheme == "market") {
        const std::string_view rest = url.substr(colon + 1);
        if (!rest.starts_with(kMarketDetails) || !IsPackageName(rest.substr(kMarketDetails.size())))
            return "a market link must be market://details?id= and a package name";
        return std::nullopt;
    }
    // Text such as "example.com:80" ends up here as well, since "example.com" is a well-formed
    // scheme.
    return "the scheme " + scheme + " is not allowed";
}

}  // namespace engine
