#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

// Shows each level's best stars on its button, from the saved best of each won level.
class LevelBestStars : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Text>> stars;  // element i: level i + 1

    void OnEnable() override;

    // "★★☆" for two of three.
    static std::string StarsText(int earned);
};

}  // namespace game
