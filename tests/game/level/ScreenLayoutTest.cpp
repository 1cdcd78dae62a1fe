// What a player sees of the gameplay and range screens at the screen shapes phones and tablets
// have (16:9, 19.5:9, 4:3), with the scope open or closed and the controls either way round:
// nothing sits under the banner, outside the safe area or on top of another control or
// readout, the health bar stays out of the scope's circle and the readouts do not wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/player/PlayerSettings.h"
#include "tests/game/level/ScreenParts.h"

namespace {

using engine::Rect;
using level_test::Drawn;
using level_test::ScreenLayout;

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

// Loads the case's screen into the world, as a player with that hand would see it.
void Open(ScreenLayout& world, const LayoutCase& c) {
    game::PlayerSettings::SetLeftHanded(c.leftHanded);
    ASSERT_TRUE(world.LoadScreen(c.scene));
    if (c.scoped) world.Aim();
}

// The controls and readouts a player tells apart: each child of the screens' layout roots.
std::vector<engine::GameObject*> Widgets(ScreenLayout& world) {
    const char* roots[] = {"HUD/SafeArea", "Canvas/SafeArea", "Player/TouchCanvas/Controls",
                           "Player/ScopeCanvas/Scope/SafeArea"};
    std::vector<engine::GameObject*> widgets;
    for (const char* root : roots) {
        engine::GameObject* go = world.At(root);
        if (!go) continue;
        for (int i = 0; i < go->transform().childCount(); ++i) {
            engine::GameObject& child = go->transform().GetChild(i)->gameObject();
            if (child.name() != "LookPad") widgets.push_back(&child);
        }
    }
    return widgets;
}

class ScreenLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayoutTest, NothingOfTheScreenSitsUnderTheBanner) {
    const LayoutCase& c = GetParam();
    ScreenLayout world(c.width, c.height);
    Open(world, c);
    const Rect banner = world.ShowBanner();
    const std::vector<Drawn> parts = world.ScreenParts();
    ASSERT_FALSE(parts.empty());
    for (const Drawn& part : parts)
        EXPECT_FALSE(level_test::Overlap(part.rect, banner))
            << Name(c) << ": " << part.path << " at " << level_test::Shown(part.rect)
            << " is under the banner";
}

TEST_P(ScreenLayoutTest, NoControlOrReadoutSitsOnAnother) {
    const LayoutCase& c = GetParam();
    ScreenLayout world(c.width, c.height);
    Open(world, c);
    struct Inked {
        std::string path;
        Rect ink;
    };
    std::vector<Inked> inked;
    for (engine::GameObject* widget : Widgets(world))
        if (auto ink = world.InkOf(*widget)) inked.push_back({level_test::PathOf(*widget), *ink});
    ASSERT_GT(inked.size(), 3u);
    for (size_t i = 0; i < inked.size(); ++i)
        for (size_t j = i + 1; j < inked.size(); ++j)
            EXPECT_FALSE(level_test::Overlap(inked[i].ink, inked[j].ink))
                << Name(c) << ": " << inked[i].path << " at " << level_test::Shown(inked[i].ink)
                << " and " << inked[j].path << " at " << level_test::Shown(inked[j].ink);
}

// Readouts are one line each; a box too narrow for its words breaks them over two.
TEST_P(ScreenLayoutTest, ReadoutsStayOnOneLine) {
    const LayoutCase& c = GetParam();
    ScreenLayout world(c.width, c.height);
    Open(world, c);
    world.Lay();
    for (engine::GameObject* widget : Widgets(world))
        for (auto* text : widget->GetComponentsInChildren<engine::ui::Text>()) {
            if (text->text.empty() ||
                text->horizontalOverflow != engine::ui::Text::HorizontalWrapMode::Wrap)
                continue;
            const float width = text->rectTransform()->rect().width;
            EXPECT_FLOAT_EQ(text->PreferredSize(width).y, text->PreferredSize(0).y)
                << Name(c) << ": \"" << text->text << "\" wraps in "
                << level_test::PathOf(text->gameObject()) << ", " << width << " units wide";
        }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Values(LayoutCase{"2_Gameplay", 1280, 720, false, false},
                                           LayoutCase{"2_Gameplay", 1280, 720, true, false},
                                           LayoutCase{"2_Gameplay", 1560, 720, false, false},
                                           LayoutCase{"2_Gameplay", 1560, 720, true, false},
                                           LayoutCase{"2_Gameplay", 960, 720, true, false},
                                           LayoutCase{"2_Gameplay", 1280, 720, false, true},
                                           LayoutCase{"2_Gameplay", 1280, 720, true, true},
                                           LayoutCase{"2_Gameplay", 1560, 720, true, true},
                                           LayoutCase{"2_Gameplay", 960, 720, true, true},
                                           LayoutCase{"Range", 1280, 720, false, false},
                                           LayoutCase{"Range", 1280, 720, true, false},
                                           LayoutCase{"Range", 1560, 720, true, true},
                                           LayoutCase{"Range", 960, 720, true, false}));

// The scope's own screen: its lens, and the stick the thumb holds while the other hand zeroes.
class ScopedScreenTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScopedScreenTest, HealthBarStaysOutOfTheScopeCircle) {
    const LayoutCase& c = GetParam();
    ScreenLayout world(c.width, c.height);
    Open(world, c);
    const Rect lens = world.RectAt("Player/ScopeCanvas/Scope/Lens");
    const Rect health = world.RectAt("HUD/SafeArea/HealthPanel");
    const float cx = lens.x + lens.width / 2, cy = lens.y + lens.height / 2;
    const float nearestX = std::clamp(cx, health.x, health.x + health.width);
    const float nearestY = std::clamp(cy, health.y, health.y + health.height);
    EXPECT_GT(std::hypot(nearestX - cx, nearestY - cy), lens.width / 2)
        << Name(c) << ": the health panel at " << level_test::Shown(health)
        << " reaches into the lens at " << level_test::Shown(lens);
}

TEST_P(ScopedScreenTest, ZeroButtonsKeepClearOfTheMoveStick) {
    // Canvas units between a button's edge and the stick's: a thumb that misses the one must
    // not land on the other.
    constexpr float kClearance = 24;
    const LayoutCase& c = GetParam();
    ScreenLayout world(c.width, c.height);
    Open(world, c);
    const float scale = world.At("Player/TouchCanvas")->GetComponent<engine::ui::Canvas>()->scale();
    const Rect stick = world.RectAt("Player/TouchCanvas/Controls/MoveStick");
    for (const char* button : {"ZeroDistanceUpButton", "ZeroDistanceDownButton"}) {
        const Rect r =
            world.RectAt(std::string("Player/TouchCanvas/Controls/ZeroButtons/") + button);
        EXPECT_FALSE(level_test::Overlap(level_test::Grown(r, kClearance * scale), stick))
            << Name(c) << ": " << button << " at " << level_test::Shown(r) << " is within "
            << kClearance << " units of the stick at " << level_test::Shown(stick);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScopedScreenTest,
                         ::testing::Values(LayoutCase{"2_Gameplay", 1280, 720, true, false},
                                           LayoutCase{"2_Gameplay", 1560, 720, true, false},
                                           LayoutCase{"2_Gameplay", 960, 720, true, false},
                                           LayoutCase{"2_Gameplay", 1560, 720, true, true},
                                           LayoutCase{"2_Gameplay", 960, 720, true, true}));

// The third win shows the rate-us popup over the level-complete one: the lower panel's edge
// must not show round the upper one.
TEST(PopupLayoutTest, TheRateUsPopupCoversTheLevelCompletePanelUnderIt) {
    ScreenLayout world(1560, 720);
    ASSERT_TRUE(world.LoadScreen("2_Gameplay"));
    world.At("Popups/levelCompletePanel")->SetActive(true);
    world.At("Popups/rateUsPanel")->SetActive(true);
    const Rect under = world.RectAt("Popups/levelCompletePanel/Frame");
    const Rect over = world.RectAt("Popups/rateUsPanel/Frame");
    EXPECT_TRUE(level_test::Inside(under, over))
        << level_test::Shown(under) << " shows round " << level_test::Shown(over);
}

// A notch on one side and a gesture bar at the bottom, as a phone held either way reports
// them (pixels from the bottom-left corner).
struct SafeAreaCase {
    LayoutCase screen;
    Rect safeArea;
};

void PrintTo(const SafeAreaCase& c, std::ostream* os) {
    *os << Name(c.screen) << " safe area " << level_test::Shown(c.safeArea);
}

class SafeAreaTest : public ::testing::TestWithParam<SafeAreaCase> {};

TEST_P(SafeAreaTest, EverythingDrawnSitsInsideTheSafeArea) {
    const SafeAreaCase& c = GetParam();
    ScreenLayout world(c.screen.width, c.screen.height, c.safeArea);
    Open(world, c.screen);
    const std::vector<Drawn> parts = world.ScreenParts();
    ASSERT_FALSE(parts.empty());
    // The lens, its reticle and its marks stay centred on the line the bullet flies along.
    const auto onTheLens = [](const Drawn& part) {
        return part.path.starts_with("Player/ScopeCanvas/Scope/") &&
               !part.path.starts_with("Player/ScopeCanvas/Scope/SafeArea/");
    };
    for (const Drawn& part : parts) {
        if (onTheLens(part)) continue;
        EXPECT_TRUE(level_test::Inside(part.rect, c.safeArea))
            << Name(c.screen) << ": " << part.path << " at " << level_test::Shown(part.rect)
            << " leaves the safe area " << level_test::Shown(c.safeArea);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Notches, SafeAreaTest,
    ::testing::Values(SafeAreaCase{{"2_Gameplay", 1560, 720, false, false}, {66, 16, 1494, 704}},
                      SafeAreaCase{{"2_Gameplay", 1560, 720, true, false}, {66, 16, 1494, 704}},
                      SafeAreaCase{{"2_Gameplay", 1560, 720, true, true}, {0, 16, 1494, 704}},
                      SafeAreaCase{{"2_Gameplay", 960, 720, true, false}, {0, 20, 960, 700}},
                      SafeAreaCase{{"Range", 1560, 720, true, false}, {66, 16, 1494, 704}}));

}  // namespace
