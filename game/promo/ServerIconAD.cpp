/*
 * Downloads a list of promotion records and their icon images in the background, and switches the
 * placement objects on and off. AwakeInstance starts the GetRequest routine, which repeats
 * connection check, download and parse until a list is accepted, then fills fetchedAds and sets
 * adsFetched. One image request per record follows, and its answer reaches TakeImage, which marks
 * that record ready. The record's index is the only link between request and record, so fetchedAds
 * must not be reordered while images are under way. The placement switches touch iconsPlacements
 * alone and do not wait for the fetch.
 */
#include "game/promo/ServerIconAD.h"

#include <algorithm>
#include <future>

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/net/NetModule.h"
#include "engine/platform/Application.h"

namespace game {

namespace {

constexpr int kLastOfflineWait = 10;

// Serves list and image answers alike. The error text wins over the status: with no error text, a
// 404 answer gives "status 404".
std::string Why(const engine::net::HttpResponse& r) {
    if (!r.error.empty()) return r.error;
    return "status " + std::to_string(r.status);
}

}  // namespace

void ServerIconAD::AwakeInstance() {
    // An address already set on the component wins; the configuration is only the fallback.
    if (fetchURL.empty()) fetchURL = engine::Config::String("promo.iconListUrl");
    // An empty address is how a build without cross-promotion says so.
    if (fetchURL.empty()) {
        engine::Log::Info("No icon list address configured (promo.iconListUrl); no icons");
        return;
    }
    StartRoutine(GetRequest(fetchURL));
}

int ServerIconAD::RetrySeconds(int failures) {
    int wait = kFirstRetrySeconds;
    // The loop stops once the limit is reached, so a large failure count cannot overflow the int.
    // 3 failures give 8 s; 9 give 512, which the min below cuts to 300.
    for (int i = 0; i < failures && wait < kLastRetrySeconds; ++i) wait *= 2;
    return std::min(wait, kLastRetrySeconds);
}

// The address is taken by value so that the routine holds its own copy across every wait.
engine::Routine ServerIconAD::GetRequest(std::string uri) {
    auto* net = engine::Engine::Module<engine::net::NetModule>();
    if (!net) {
        engine::Log::Error("Icon list not fetched: the game has no network module");
        co_return;
    }
    for (int failures = 0;;) {
        if (engine::Application::internetReachability() ==
            engine::NetworkReachability::NotReachable) {
            co_await engine::WaitSeconds{static_cast<float>(waitTime)};
            // waitTime is a member and is not reset when the connection returns, so a later
            // offline spell goes on from the length reached. Offline rounds leave `failures`
            // alone.
            if (waitTime < kLastOfflineWait) ++waitTime;
            continue;
        }
        // The previous round's answer must go first, or the wait below would end at once on stale
        // data.
        listAnswer_.reset();
        // The answer lands in a member: this routine may be stopped while the request runs.
        listRequest_ = net->Get(uri, {.maxBytes = kMaxListBytes, .owner = this},
                                [this](const engine::net::HttpResponse& r) { listAnswer_ = r; });
        co_await engine::WaitUntil{[this] { return listAnswer_.has_value(); }};
        std::string problem;
        std::optional<std::vector<IconAd>> records;
        if (listAnswer_->capped)
            problem = "the list is over " + std::to_string(kMaxListBytes >> 10) + " KB";
        else if (!listAnswer_->error.empty() || listAnswer_->status != 200)
            problem = Why(*listAnswer_);
        else {
            // A full list takes longer to parse than a frame can spare: it is parsed on a
            // thread of its own while the frames go on.
            auto parsed =
                std::async(std::launch::async, [body = std::move(listAnswer_->body), &problem] {
                    return ParseIconList(body, problem);
                });
            // `problem` belongs to the parsing thread until the future is ready. It is declared
            // before `parsed`, whose destructor waits for the thread, so the thread's reference to
            // it stays valid even if the routine is destroyed here.
            co_await engine::WaitUntil{[&parsed] {
                return parsed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            }};
            records = parsed.get();
        }
        if (!records) {
            // The count is raised after use, so the first failure waits RetrySeconds(0), 1 s, and
            // the second 2 s.
            const int wait = RetrySeconds(failures++);
            engine::Log::Error("Icon list from " + uri + " not usable (" + problem +
                               "); trying again in " + std::to_string(wait) + " s");
            co_await engine::WaitRealtime{static_cast<float>(wait)};
            continue;
        }
        // An empty array is also an accepted list: it ends the loop with no records and no retry.
        fetchedAds = std::move(*records);
        break;
    }
    listAnswer_.reset();
    for (size_t i = 0; i < fetchedAds.size(); ++i) GetTextureForAds(i);
    // Tells only that the list is in; the icons may still be downloading, so a reader also checks
    // each record's `ready`.
    adsFetched = true;
}

std::optional<std::vector<IconAd>> ServerIconAD::ParseIconList(std::string_view body,
                                                               std::string& problem) {
    if (body.size() > kMaxListBytes) {
        problem = "the list is over " + std::to_string(kMaxListBytes >> 10) + " KB";
        return std::nullopt;
    }
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    const auto list = nlohmann::json::parse(body, nullptr, false);
    if (list.is_discarded()) {
        problem = "the body is not JSON";
        return std::nullopt;
    }
    if (!list.is_array()) {
        problem = "the body is not a JSON array";
        return std::nullopt;
    }
    if (list.size() > kMaxRecords)
        engine::Log::Warning("Icon list has " + std::to_string(list.size()) +
                             " records; only the first " + std::to_string(kMaxRecords) +
                             " are used");
    std::vector<IconAd> records;
    // The limit counts the server's records, not the accepted ones: of 70 records with 2 bad among
    // the first 64, 62 are kept. A skipped record also moves the later ones down, so an index here
    // is not the position in the server's list.
    const size_t count = std::min(list.size(), kMaxRecords);
    for (size_t i = 0; i < count; ++i) {
        std::string why;
        if (auto ad = IconAd::CreateIconFromJSON(list[i], why))
            records.push_back(std::move(*ad));
        else
            engine::Log::Warning("Icon list record " + std::to_string(i + 1) + " skipped: " + why);
    }
    return records;
}

void ServerIconAD::GetTextureForAds(size_t index) {
    auto* net = engine::Engine::Module<engine::net::NetModule>();
    if (!net || index >= fetchedAds.size()) return;
    // The callback carries the index rather than a reference, so nothing points into the vector
    // during the download.
    net->GetImage(fetchedAds[index].image_link, {.maxBytes = kMaxImageBytes, .owner = this},
                  [this, index](engine::net::ImageResponse& r) { TakeImage(index, r); });
}

// A refused image leaves the record in the list with `ready` false, and it is not requested again
// here. The response is not const because its pixels are moved into the texture.
void ServerIconAD::TakeImage(size_t index, engine::net::ImageResponse& r) {
    if (index >= fetchedAds.size()) return;
    IconAd& ad = fetchedAds[index];
    std::string problem;
    if (r.capped)
        problem = "it is over " + std::to_string(kMaxImageBytes >> 20) + " MB";
    else if (!r.ok())
        problem = Why(r);
    else if (r.image.width > kMaxImageSide || r.image.height > kMaxImageSide)
        problem = "it is " + std::to_string(r.image.width) + "x" + std::to_string(r.image.height) +
                  " pixels, over " + std::to_string(kMaxImageSide) + "x" +
                  std::to_string(kMaxImageSide);
    if (!problem.empty()) {
        engine::Log::Warning("Icon image " + ad.image_link + " refused: " + problem);
        return;
    }
    const int width = r.image.width, height = r.image.height;
    auto texture =
        std::make_shared<engine::render::Texture2D>(width, height, std::move(r.image.pixels));
    ad.myTexture = texture;
    ad.spriteRunTime = engine::ui::Sprite::Create(
        texture, engine::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)},
        {0.5f, 0.5f}, 100);
    // Set last, so that a record marked ready has both its texture and its sprite.
    ad.ready = true;
}

// `last` is included. A list shorter than the range and unset entries are tolerated: with one
// placement, the range 0 to 1 switches only the first.
void ServerIconAD::SetPlacements(size_t first, size_t last, bool active) {
    for (size_t i = first; i <= last && i < iconsPlacements.size(); ++i)
        if (iconsPlacements[i]) iconsPlacements[i]->SetActive(active);
}

// Placements 0 and 1 belong to the menu and placement 2 to the popup, so the order of
// iconsPlacements matters.
void ServerIconAD::EnableMenuIconAd() {
    SetPlacements(0, 1, true);
}
void ServerIconAD::DisableMenuIconAd() {
    SetPlacements(0, 1, false);
}
void ServerIconAD::EnablePopupIconAd() {
    SetPlacements(2, 2, true);
}
void ServerIconAD::DisablePopupIconAd() {
    SetPlacements(2, 2, false);
}

LONGSHOT_REGISTER_TYPE(ServerIconAD) {
    type.Base<engine::Component>();
    type.Field("waitTime", &ServerIconAD::waitTime);
    type.Field("fetchURL", &ServerIconAD::fetchURL);
    type.Field("iconsPlacements", &ServerIconAD::iconsPlacements);
    // An operation is found by the string given here, so renaming a method alone does not change
    // its registered name.
    type.Operation("EnableMenuIconAd", &ServerIconAD::EnableMenuIconAd);
    type.Operation("DisableMenuIconAd", &ServerIconAD::DisableMenuIconAd);
    type.Operation("EnablePopupIconAd", &ServerIconAD::EnablePopupIconAd);
    type.Operation("DisablePopupIconAd", &ServerIconAD::DisablePopupIconAd);
}

}  // namespace game
