#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"

namespace game {

// One cross-promotion record: six fields from the server's list, three filled in here.
class IconAd {
public:
    int id = 0;
    std::string bundle_id;
    std::string image_url;
    bool active = false;
    std::string image_link;
    std::string hit_link;

    std::shared_ptr<engine::render::Texture2D> myTexture;
    bool ready = false;
    std::shared_ptr<engine::ui::Sprite> spriteRunTime;

    // A record from one object of the list; nothing, with the reason in `problem`, when the
    // object is not a record we can trust (a key of the wrong type, a store id that is not
    // letters, digits, dots and underscores, an image or tracking address that is not http(s)).
    // A missing key leaves its field at the default.
    static std::optional<IconAd> CreateIconFromJSON(const nlohmann::json& object,
                                                    std::string& problem);

    // Opens the store page of the promoted game and pings the tracking address.
    void CallIcon() const;
    // The store's details page with the (encoded) store id as its `id` query value.
    std::string StoreLink() const;
};

}  // namespace game
