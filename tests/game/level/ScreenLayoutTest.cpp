// What a player sees of the gameplay and range screens with the test banner up: nothing drawn
// of the screens sits under the banner, at the two screen shapes phones have, with the scope
// open or closed and the controls either way round.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/Rect.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/DemoMobileController.h"
#include "game/player/PlayerSettings.h"
#include "sdk/ads/TestCreatives.h"
#include "tests/game/level/GameplayScene.h"

namespace {

using engine::Rect;
using engine::ui::TextAnchor;

struct Drawn {
    std::string path;
    Rect rect;  // screen pixels
};

std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

Rect ScreenRectOf(const engine::ui::RectTransform& rect) {
    const auto c = rect.worldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// A text's letters, not its box: a wide box with a short word leaves room beside it.
Rect InkOf(const engine::ui::Text& text, const Rect& box, float scale) {
    const engine::Vector2 size = text.PreferredSize(box.width / scale) * scale;
    const int a = static_cast<int>(text.alignment);
    const float fx = static_cast<float>(a % 3) * 0.5f;        // left, centre, right
    const float fy = 1.0f - static_cast<float>(a / 3) * 0.5f;  // upper, middle, lower
    return {box.x + (box.width - size.x) * fx, box.y + (box.height - size.y) * fy, size.x, size.y};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

class ScreenLayout : public level_test::GameplayScene {
public:
    ScreenLayout(int width, int height) : width_(width), height_(height) {
        engine::Screen::SetSize(width, height);
    }
    ~ScreenLayout() { engine::Screen::SetSize(1280, 720); }

    // The banner as the ad manager keeps it: the standard size at the top-right corner.
    Rect ShowBanner() {
        banner_ = sdk::ads::BuildBanner("test/banner", sdk::ads::AdSize::Banner(),
                                        sdk::ads::AdPosition::TopRight, [] {});
        Lay();
        auto* frame = banner_->transform().Find("Banner");
        return ScreenRectOf(static_cast<engine::ui::RectTransform&>(*frame));
    }

    void Aim() {
        auto* controls = engine::FindObjectOfType<game::DemoMobileController>();
        ASSERT_NE(controls, nullptr);
        controls->PointerDown_AimButton();
        StepSeconds(1.5);
    }

    // Everything the screens draw, less the banner and whatever spans (nearly) the whole screen
    // (backdrops, the look pad, the scope's lens and surround): the banner rightly sits on those.
    std::vector<Drawn> ScreenParts() {
        Lay();
        std::vector<Drawn> parts;
        for (engine::ui::Canvas* canvas : engine::ui::Canvas::RootCanvases()) {
            if (banner_ && &canvas->gameObject() == banner_.get()) continue;
            std::vector<engine::ui::CanvasElement> elements;
            canvas->CollectElements(elements);
            for (const auto& e : elements) {
                if (e.alpha * e.graphic->color.a < 0.02f) continue;
                auto* rect = dynamic_cast<engine::ui::RectTransform*>(&e.graphic->transform());
                if (!rect) continue;
                Rect r = ScreenRectOf(*rect);
                if (EdgeToEdge(r)) continue;
                if (auto* text = dynamic_cast<engine::ui::Text*>(e.graphic)) {
                    if (text->text.empty()) continue;
                    r = InkOf(*text, r, canvas->scale());
                }
                parts.push_back({PathOf(e.graphic->gameObject()), r});
            }
        }
        return parts;
    }

private:
    void Lay() {
        for (engine::ui::Canvas* canvas : engine::ui::Canvas::RootCanvases())
            canvas->UpdateLayout(width_, height_);
    }
    // The scope's lens fills all but a sliver of the screen's height.
    bool EdgeToEdge(const Rect& r) const {
        return r.width >= 0.95f * static_cast<float>(width_) ||
               r.height >= 0.95f * static_cast<float>(height_);
    }

    int width_, height_;
    engine::Ref<engine::GameObject> banner_;
};

struct LayoutCase {
    const char* scene;
    int width, height;
    bool scoped;
    bool leftHanded;
};

std::string Name(const LayoutCase& c) {
    return std::string(c.scene) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) +
           (c.scoped ? " scoped" : " hip") + (c.leftHanded ? " left-handed" : "");
}

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << Name(c);
}

class ScreenLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayoutTest, NothingOfTheScreenSitsUnderTheBanner) {
    const LayoutCase& c = GetParam();
    ScreenLayout world(c.width, c.height);
    game::PlayerSettings::SetLeftHanded(c.leftHanded);
    if (std::string(c.scene) == "2_Gameplay") {
        ASSERT_TRUE(world.Load(1));
        world.At("Popups/StartPopup")->SetActive(false);
    } else {
        ASSERT_TRUE(world.LoadScene(c.scene));
        world.Step();
    }
    world.Step();
    if (c.scoped) world.Aim();
    const Rect banner = world.ShowBanner();
    const std::vector<Drawn> parts = world.ScreenParts();
    ASSERT_FALSE(parts.empty());
    for (const Drawn& part : parts)
        EXPECT_FALSE(Overlap(part.rect, banner))
            << Name(c) << ": " << part.path << " at (" << part.rect.x << ", " << part.rect.y
            << ") " << part.rect.width << "x" << part.rect.height << " is under the banner";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLayoutTest,
    ::testing::Values(LayoutCase{"2_Gameplay", 1280, 720, false, false},
                      LayoutCase{"2_Gameplay", 1280, 720, true, false},
                      LayoutCase{"2_Gameplay", 1560, 720, false, false},
                      LayoutCase{"2_Gameplay", 1560, 720, true, false},
                      LayoutCase{"2_Gameplay", 1280, 720, false, true},
                      LayoutCase{"2_Gameplay", 1560, 720, true, true},
                      LayoutCase{"Range", 1280, 720, false, false},
                      LayoutCase{"Range", 1560, 720, true, true}));

}  // namespace
