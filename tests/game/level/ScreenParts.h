#pragma once
// What a player sees of the gameplay and range screens: the screen rectangles of what their
// canvases draw, at a chosen screen size and safe area, with texts measured by their letters.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Rect.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/level/GameplayScene.h"

namespace level_test {

struct Drawn {
    std::string path;
    engine::Rect rect;  // screen pixels
};

std::string PathOf(const engine::GameObject& go);
engine::Rect ScreenRectOf(const engine::ui::RectTransform& rect);
bool Overlap(const engine::Rect& a, const engine::Rect& b);
bool Inside(const engine::Rect& inner, const engine::Rect& outer);
engine::Rect Union(const engine::Rect& a, const engine::Rect& b);
engine::Rect Grown(const engine::Rect& r, float by);
std::string Shown(const engine::Rect& r);  // "(x, y) WxH"

// The screen size and safe area hold from construction, so the scene's safe-area panels fit
// themselves to them when the scene loads.
class ScreenLayout : public GameplayScene {
public:
    ScreenLayout(int width, int height, std::optional<engine::Rect> safeArea = std::nullopt);
    ~ScreenLayout();

    // "2_Gameplay" at level 1 with its start popup closed, or any other scene by name.
    bool LoadScreen(const std::string& scene);
    void Aim();
    // The banner as the ad manager keeps it: the standard size at the top-right corner.
    engine::Rect ShowBanner();

    // Everything the screens draw, less the banner and whatever spans (nearly) the whole
    // screen (backdrops, the look pad, the scope's lens and surround): those rightly sit
    // under everything else.
    std::vector<Drawn> ScreenParts();
    // What is drawn of the object and below it, edge-to-edge parts included.
    std::vector<Drawn> PartsUnder(const engine::GameObject& root);
    // The smallest rectangle around what is drawn of the object and below it; nothing when
    // none of it is drawn.
    std::optional<engine::Rect> InkOf(const engine::GameObject& root);
    engine::Rect RectAt(std::string_view path);

    // Lays every canvas out for the screen; the queries above do it themselves.
    void Lay();

private:
    std::vector<Drawn> Collect(const engine::GameObject* root, bool edgeToEdgeToo);
    bool EdgeToEdge(const engine::Rect& r) const;

    int width_, height_;
    engine::Ref<engine::GameObject> banner_;
};

}  // namespace level_test
