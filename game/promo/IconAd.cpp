/*
 * Turns one JSON object into a checked promotion record and carries out a tap on it.
 * CreateIconFromJSON reads the typed keys first, then tests the store id and the image_link and
 * hit_link addresses; the first failure ends it with a reason. CallIcon opens the page built by
 * StoreLink and then sends the tracking request without waiting for it.
 */
#include "game/promo/IconAd.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/net/NetModule.h"
#include "engine/platform/Application.h"
#include "engine/platform/URLAllowList.h"

namespace game {

namespace {

constexpr const char* kDefaultStorePage = "https://play.google.com/store/apps/details";

// The scheme is the text before the first colon, lower-cased so that "HTTPS:" passes too. Without
// a colon the whole text is compared, so "icon.png" fails, and so does an empty string. An address
// with a good scheme can still be refused by the allow list.
bool IsWebAddress(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::ranges::transform(scheme, scheme.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (scheme == "http" || scheme == "https") && !engine::URLAllowList::Refusal(url);
}

// [A-Za-z0-9._]+, checked by hand: std::regex costs more than the rest of a record's checks.
bool IsStoreId(const std::string& id) {
    // The empty test is needed because all_of is true for an empty range. A missing bundle_id
    // stays empty, so it rejects the record here.
    return !id.empty() && std::ranges::all_of(id, [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_';
    });
}

// RFC 3986: everything but the unreserved characters is percent-encoded.
std::string PercentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first, then the low four: a space, 0x20, becomes %20. The byte is
            // unsigned because a negative value would index outside the table.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Reads `key` into `field` when present; false, with the problem, when it has another type.
template <class T>
bool Read(const nlohmann::json& object, const char* key, T& field, std::string& problem) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    bool fits = false;
    // The JSON type is tested before get, which could otherwise throw or convert. For an int, 1.5
    // is refused as not whole and 3000000000 as too large for 32 bits.
    if constexpr (std::is_same_v<T, int>)
        fits = it->is_number_integer() && *it >= INT32_MIN && *it <= INT32_MAX;
    else if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else
        fits = it->is_string();
    if (!fits) {
        problem = std::string("\"") + key + "\" is " + it->dump();
        return false;
    }
    field = it->get<T>();
    return true;
}

}  // namespace

std::optional<IconAd> IconAd::CreateIconFromJSON(const nlohmann::json& object,
                                                 std::string& problem) {
    if (!object.is_object()) {
        problem = "not an object";
        return std::nullopt;
    }
    IconAd ad;
    if (!Read(object, "id", ad.id, problem) || !Read(object, "bundle_id", ad.bundle_id, problem) ||
        !Read(object, "image_url", ad.image_url, problem) ||
        !Read(object, "active", ad.active, problem) ||
        !Read(object, "image_link", ad.image_link, problem) ||
        !Read(object, "hit_link", ad.hit_link, problem))
        return std::nullopt;
    if (!IsStoreId(ad.bundle_id)) {
        problem = "bundle_id \"" + ad.bundle_id + "\" is not a store id";
        return std::nullopt;
    }
    // A missing link is still an empty string and fails here, so a usable record needs both keys.
    for (const auto& [key, link] :
         {std::pair{"image_link", &ad.image_link}, std::pair{"hit_link", &ad.hit_link}}) {
        if (!IsWebAddress(*link)) {
            problem = std::string(key) + " \"" + *link + "\" is not an http or https address";
            return std::nullopt;
        }
    }
    return ad;
}

// The query is appended as it stands, so the configured page address must not carry a query of its
// own.
std::string IconAd::StoreLink() const {
    return engine::Config::String("promo.storePageUrl", kDefaultStorePage) +
           "?id=" + PercentEncode(bundle_id);
}

void IconAd::CallIcon() const {
    // The store page opens first, so a missing network module costs only the tracking.
    engine::Application::OpenURL(StoreLink());
    auto* net = engine::Engine::Module<engine::net::NetModule>();
    if (!net) {
        engine::Log::Warning("Icon tap not tracked: no network module");
        return;
    }
    // The tracking answer is never read: a small cap keeps a hostile one from costing anything.
    net->Get(hit_link, {.totalTimeout = std::chrono::seconds(10), .maxBytes = 16 << 10},
             [](const engine::net::HttpResponse&) {});
}

}  // namespace game
