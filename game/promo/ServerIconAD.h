#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/Request.h"
#include "game/promo/IconAd.h"
#include "game/state/PersistentInstance.h"

namespace game {

// The process-wide fetcher of the cross-promotion list: it downloads the list once, keeps the
// records it can trust and downloads each one's icon. A server error or a bad list is tried
// again after a wait that doubles from 1 s up to 5 min; an offline device is tried again after
// 1 s, 2 s, … up to 10 s. The first instance survives every scene load; a copy that a reloaded
// scene brings destroys itself at creation.
class ServerIconAD : public PersistentInstance<ServerIconAD> {
public:
    static constexpr size_t kMaxListBytes = 256 << 10;
    static constexpr size_t kMaxRecords = 64;
    static constexpr size_t kMaxImageBytes = 1 << 20;
    static constexpr int kMaxImageSide = 1024;
    static constexpr int kFirstRetrySeconds = 1;
    static constexpr int kLastRetrySeconds = 300;

    // The single fetcher; null before the first one is created.
    static ServerIconAD* serverAdInstance() { return Instance(); }

    std::vector<IconAd> fetchedAds;
    bool adsFetched = false;
    int waitTime = 1;
    std::string fetchURL;
    std::vector<engine::Ref<engine::GameObject>> iconsPlacements;
    std::vector<engine::Ref<engine::GameObject>> attachedObjects;

    engine::Routine GetRequest(std::string uri);
    void GetTextureForAds(size_t index);
    void EnableMenuIconAd();
    void DisableMenuIconAd();
    void EnablePopupIconAd();
    void DisablePopupIconAd();

    // The trusted records of a list body, in server order; nothing, with the reason, when the
    // body is not a JSON array within the size limit. Skipped records are logged.
    static std::optional<std::vector<IconAd>> ParseIconList(std::string_view body,
                                                            std::string& problem);
    // The wait after `failures` failed fetches in a row.
    static int RetrySeconds(int failures);
    // A finished download of record `index`'s icon: its texture and sprite, or a refusal.
    void TakeImage(size_t index, engine::net::ImageResponse& r);

protected:
    void AwakeInstance() override;

private:
    void SetPlacements(size_t first, size_t last, bool active);

    std::optional<engine::net::HttpResponse> listAnswer_;
    engine::net::Request listRequest_;
};

}  // namespace game
