/*
 * Fills the star labels from PlayerPrefs whenever the component is enabled, so a best saved in
 * between shows at the next opening. OnEnable derives the level from the list position, and
 * StarsText turns the count into glyphs.
 */
#include "game/menus/LevelBestStars.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"
#include "engine/store/PlayerPrefs.h"
#include "game/level/LevelStars.h"

namespace game {

namespace {

constexpr int kMostStars = 3;

}  // namespace

std::string LevelBestStars::StarsText(int earned) {
    // Keeps the text at three glyphs: 5 gives three filled stars, -1 three hollow ones.
    earned = std::clamp(earned, 0, kMostStars);
    std::string text;
    for (int i = 0; i < kMostStars; ++i) text += i < earned ? "\u2605" : "\u2606";
    return text;
}

void LevelBestStars::OnEnable() {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        const int level = static_cast<int>(i) + 1;
        stars[i]->text = StarsText(engine::PlayerPrefs::GetInt(LevelStars::KeyOf(level)));
    }
}

LONGSHOT_REGISTER_TYPE(LevelBestStars) {
    type.Base<engine::Component>();
    type.Field("stars", &LevelBestStars::stars);
}

}  // namespace game
