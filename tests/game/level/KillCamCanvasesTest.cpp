// The screens step aside for the kill cam and come back as they were.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "tests/game/level/GameplayScene.h"

namespace {

using game::SniperAndBallisticsSystem;

class KillCamScene : public level_test::GameplayScene {
public:
    KillCamScene() {
        // HUD and Menu are listed as plain canvases and Touch as a faded one. Menu starts disabled
        // to show that the end of a replay doesn't switch it on.
        EXPECT_TRUE(LoadSceneJson(R"({"objects": [
            {"name": "HUD", "rect": true, "components": [{"type": "Canvas"}]},
            {"name": "Touch", "rect": true, "components": [{"type": "Canvas"}]},
            {"name": "Menu", "rect": true, "components": [{"type": "Canvas", "enabled": false}]},
            {"name": "Screens", "components": [
              {"type": "KillCamCanvases", "canvases": ["HUD", "Menu"], "fadedCanvases": ["Touch"]}]}]})"));
        Step();
    }
    // A canvas can be hidden in two ways, by being disabled or by a group with zero alpha; a
    // canvas without a group counts as opaque.
    bool Drawn(std::string_view name) {
        auto* group = At(name)->GetComponent<engine::ui::CanvasGroup>();
        return At(name)->GetComponent<engine::ui::Canvas>()->enabled() &&
               (!group || group->alpha > 0);
    }
    // Ignores alpha, so a faded canvas can be invisible and still take taps.
    bool Taps(std::string_view name) {
        auto* group = At(name)->GetComponent<engine::ui::CanvasGroup>();
        return At(name)->GetComponent<engine::ui::Canvas>()->enabled() &&
               (!group || group->blocksRaycasts);
    }
    // Raises the event directly, with empty references and an empty path, so no replay runs and
    // listeners can't count on a first point.
    static void Start() {
        std::vector<game::BulletPointPtr> path;
        SniperAndBallisticsSystem::EBulletTimeStarted({}, {}, path, 100.0f);
    }
};

TEST(KillCamCanvasesTest, TheReplayHidesTheShowingCanvasesAndItsEndBringsBackOnlyThose) {
    KillCamScene world;
    KillCamScene::Start();
    EXPECT_FALSE(world.Drawn("HUD"));
    EXPECT_FALSE(world.Drawn("Touch"));
    EXPECT_TRUE(world.Taps("Touch")) << "a tap on the controls still skips the replay";
    world.Step();
    SniperAndBallisticsSystem::EBulletTimeEnded();
    EXPECT_TRUE(world.Drawn("HUD"));
    EXPECT_TRUE(world.Drawn("Touch"));
    EXPECT_FALSE(world.Drawn("Menu")) << "a canvas that was off stays off";
}

TEST(KillCamCanvasesTest, ARemovedComponentLeavesNoCanvasHidden) {
    KillCamScene world;
    KillCamScene::Start();
    // No end event is raised here, so the component has to bring the canvases back as it is
    // deactivated.
    world.At("Screens")->SetActive(false);
    EXPECT_TRUE(world.Drawn("HUD"));
    EXPECT_TRUE(world.Drawn("Touch"));
}

}  // namespace
