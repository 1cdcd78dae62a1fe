// Level setup: the environment, own objects, start marker, animal group, counter and story of
// each level, in the gameplay scene as shipped and in small scenes that show the edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/ViewAim.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/level/Game_Controller.h"
#include "game/level/LevelRecord.h"
#include "game/state/GameManager.h"
#include "game/state/_SavedPrefs.h"
#include "game/targets/LevelLink.h"
#include "tests/game/level/GameplayScene.h"

namespace {

using level_test::GameplayScene;

// Pads the number to two digits, so "Level" and 4 give "Level 04", the form the scene uses for its
// level and animal objects. A result longer than the buffer would be cut short, not overrun it.
std::string Numbered(const char* what, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "%s %02d", what, level);
    return name;
}

TEST(LevelSetupTest, EveryLevelBuildsItsEnvironmentMarkerGroupCounterAndStory) {
    const char* environments[] = {"Forest", "Savanna", "Highlands"};
    for (int level = 1; level <= game::kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameplayScene world;
        // A previous attempt that ended mid-win leaves nothing behind.
        game::GameManager::Instance().win = game::GameManager::Instance().gameover = true;
        // The flags are raised before Load, so the check at the end of the loop body passes only
        // if loading the level has lowered them again.
        game::GameManager::Instance().timeover = true;
        ASSERT_TRUE(world.Load(level));
        const auto record = game::LevelRecord::Load(level);
        ASSERT_NE(record, nullptr);
        const int e = game::LevelEnvironment(level);
        // The record and LevelEnvironment each give the environment's index. They must agree,
        // because the same index picks the scenery and the skybox below.
        EXPECT_EQ(record->environment, e);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(world.Shown(environments[i]), i == e) << environments[i];
        // Going through the other levels as well catches a level object or animal group that was
        // left switched on beside the right one.
        for (int other = 1; other <= game::kLevelCount; ++other) {
            EXPECT_EQ(world.Shown("Levels/" + Numbered("Level", other)), other == level) << other;
            EXPECT_EQ(world.Shown("Levels/" + Numbered("Animals", other)), other == level) << other;
        }
        const auto& controller = *game::Game_Controller::Static;
        // The size and the entry are asserted first: a short array would be read out of bounds,
        // and a null entry could match a skybox that was never set.
        ASSERT_EQ(controller.skyBoxes.size(), 3u);
        ASSERT_NE(controller.skyBoxes[e], nullptr);
        EXPECT_EQ(engine::render::RenderSettings::skybox, controller.skyBoxes[e]);

        const engine::Vector3 at = world.At("Player")->transform().position();
        const engine::Vector3 marker =
            world.At("Levels/" + Numbered("Level", level) + "/Start")->transform().position();
        // Only x and z are compared with the marker. The height follows the terrain and is checked
        // separately.
        EXPECT_NEAR(at.x, marker.x, 1e-4);
        EXPECT_NEAR(at.z, marker.z, 1e-4);
        auto* terrain =
            world.At(environments[e])->GetComponentInChildren<engine::render::Terrain>();
        ASSERT_NE(terrain, nullptr);
        // The record's startPosition.y is an offset above the ground, not a world height: over
        // terrain 12 high, an offset of 1 puts the player at 13.
        EXPECT_NEAR(at.y, terrain->SampleHeight(at) + record->startPosition.y, 0.01)
            << "the player stands on the ground";

        EXPECT_EQ(world.TextOf("HUD/SafeArea/TargetPanel/targetCount"),
                  "0 / " + std::to_string(record->quota));
        EXPECT_EQ(world.TextOf("Popups/StartPopup/Frame/storyText"), record->story);
        const auto& gm = game::GameManager::Instance();
        EXPECT_FALSE(gm.win || gm.gameover || gm.timeover);
        EXPECT_TRUE(world.Shown("Popups/StartPopup"));
    }
}

// A scene with the controller's arrays authored, not read from the records.
std::string AuthoredScene(const std::string& controllerFields, int levels = game::kLevelCount) {
    // The environments start inactive, so one that is shown later must have been switched on by
    // the build.
    std::string objects = R"({"name": "E0", "active": false}, {"name": "E1", "active": false},
                             {"name": "E2", "active": false}, {"name": "Player"},
                             {"name": "Count", "rect": true, "components": [{"type": "Text"}]},
                             {"name": "Story", "rect": true, "components": [{"type": "Text"}]})";
    std::string own, markers, groups;
    for (int i = 1; i <= levels; ++i) {
        const std::string n = std::to_string(i);
        // Marker n sits at x = n and is turned n degrees, so the player's pose tells which marker
        // was used. The L objects start inactive and the G groups active, so the build has to
        // switch the one kind on and the other off.
        objects += R"(, {"name": "L)" + n + R"(", "active": false, "children": [{"name": "M",
                    "transform": {"position": [)" +
                   n + R"(, 0, 0)" + R"(], "rotation": [0, )" + n + R"(, 0]}}]}, {"name": "G)" + n +
                   R"("})";
        // The comma goes before each entry but the first, as JSON allows none at the end. With
        // fewer levels than kLevelCount these three arrays simply end early.
        own += std::string(i > 1 ? ", " : "") + "\"L" + n + "\"";
        markers += std::string(i > 1 ? ", " : "") + "\"L" + n + "/M\"";
        groups += std::string(i > 1 ? ", " : "") + "\"G" + n + "\"";
    }
    // The extra fields are pasted in right after the animRenders array, so a non-empty
    // controllerFields has to begin with a comma.
    return R"({"objects": [)" + objects + R"(, {"name": "Setup", "components": [{
        "type": "Game_Controller", "environments": ["E0", "E1", "E2"], "skyBoxes": [null, null, null],
        "player": "Player", "targetCount": "Count", "storyText": "Story",
        "lPlay": [)" +
           own + R"(], "levelPositions": [)" + markers + R"(], "animRenders": [)" + groups + "]" +
           controllerFields + "}]}]}";
}

// Gives each level the same quota and a story with its own number. std::to_string writes 2.5 as
// "2.500000", so a counter reading "2.5" shows that the game shortened it, not the scene text.
std::string Quotas(float quota) {
    std::string list = ", \"animalCounter\": [";
    for (int i = 0; i < game::kLevelCount; ++i) list += (i ? ", " : "") + std::to_string(quota);
    list += "], \"storyStrings\": [";
    for (int i = 1; i <= game::kLevelCount; ++i)
        list += std::string(i > 1 ? ", " : "") + "\"story " + std::to_string(i) + "\"";
    return list + "]";
}

// A saved level outside 1 to 15 is played as level 1, and its kills count against level 1.
TEST(LevelSetupTest, ASavedLevelOutsideTheRangeCountsItsKillsAsLevelOne) {
    // The numbers just below and just above the range, and a negative one.
    for (const int saved : {0, 16, -3}) {
        SCOPED_TRACE("saved level " + std::to_string(saved));
        GameplayScene world;
        ASSERT_TRUE(world.Load(saved));
        EXPECT_TRUE(world.Shown("Levels/" + Numbered("Level", 1)));
        EXPECT_TRUE(game::LevelLink::WriteTargetText(1));
        // The second figure is the quota in use, so "1 / 1" shows the kill was set against level
        // 1's quota of one.
        EXPECT_EQ(world.TextOf("HUD/SafeArea/TargetPanel/targetCount"), "1 / 1");
    }
}

TEST(LevelSetupTest, AuthoredArraysPlaceThePlayerAndPrintTheQuotaInShortestForm) {
    // The quota 2.5 shows that a fraction is kept, while 5 and 12 must print without a decimal
    // point. Levels 14 and 15 are neighbours with different environments, index 2 and index 0.
    const struct {
        int level;
        float quota;
        const char* counter;
        int environment;
    } cases[] = {
        {1, 5, "0 / 5", 0}, {8, 2.5f, "0 / 2.5", 1}, {15, 12, "0 / 12", 0}, {14, 3, "0 / 3", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameplayScene world;
        // Saved before the scene loads, because the build takes its level from the saved number
        // when the controller sets no override.
        game::_SavedPrefs::SetCurrentLevelNumber(c.level);
        ASSERT_TRUE(world.LoadSceneJson(AuthoredScene(Quotas(c.quota))));
        world.Step();
        EXPECT_EQ(world.TextOf("Count"), c.counter);
        EXPECT_EQ(world.TextOf("Story"), "story " + std::to_string(c.level));
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(world.Shown("E" + std::to_string(e)), e == c.environment);
        // The scene gives the Player no transform of its own, so an x and a yaw equal to the level
        // number can only come from that level's marker.
        const auto& player = world.At("Player")->transform();
        EXPECT_NEAR(player.position().x, static_cast<float>(c.level), 1e-4);
        EXPECT_NEAR(player.eulerAngles().y, static_cast<float>(c.level), 1e-3);
        // The groups were all active in the scene, so this fails if the build leaves another
        // level's group on.
        for (int g = 1; g <= game::kLevelCount; ++g)
            EXPECT_EQ(world.Shown("G" + std::to_string(g)), g == c.level) << g;
    }
}

TEST(LevelSetupTest, TheOverrideIsSavedBeforeTheBuild) {
    GameplayScene world;
    game::_SavedPrefs::SetCurrentLevelNumber(9);
    // Level 9 is saved but the controller asks for 4. The saved number must become 4, and L4 with
    // environment 1 must be shown, so the build and the saved number agree.
    ASSERT_TRUE(world.LoadSceneJson(AuthoredScene(Quotas(1) + ", \"currentLevel\": 4")));
    world.Step();
    EXPECT_EQ(game::_SavedPrefs::GetCurrentLevelNumber(), 4);
    EXPECT_TRUE(world.Shown("L4"));
    EXPECT_FALSE(world.Shown("L9"));
    EXPECT_TRUE(world.Shown("E1"));
}

TEST(LevelSetupTest, AMissingElementStopsTheBuildWithALineNamingIt) {
    GameplayScene world;
    game::_SavedPrefs::SetCurrentLevelNumber(5);
    // Only three levels are authored, while level 5 needs entry 4 of each array. Quotas still
    // fills its own two arrays for all levels, so the object arrays are the ones that fall short.
    ASSERT_TRUE(world.LoadSceneJson(AuthoredScene(Quotas(1), 3)));
    world.Step();
    EXPECT_TRUE(world.log().Contains("Game_Controller: lPlay[4] is missing"));
    // The two checks pin the order of the build: the environment is switched on before lPlay is
    // read, and the player is placed after it, so x is still 0.
    EXPECT_TRUE(world.Shown("E2")) << "the environment came before the missing element";
    EXPECT_EQ(world.At("Player")->transform().position().x, 0) << "the player was not moved";
}

}  // namespace

namespace {

// The root counts as within itself. Objects are compared by address, since several animals may
// share a name, and a null transform gives false.
bool Within(const engine::Transform* t, const engine::Transform& root) {
    for (; t; t = t->parent())
        if (t == &root) return true;
    return false;
}

// The vitals a hunter aims at, or the animal's middle.
engine::Vector3 AimPointOf(const engine::Transform& animal) {
    // The first collider named "Vitals" decides. Without one the aim point is 0.6 above the
    // animal's origin: an origin at y 3 gives 3.6.
    for (auto* c : animal.gameObject().GetComponentsInChildren<engine::Collider>())
        if (c->gameObject().name() == "Vitals") return c->transform().position();
    return animal.position() + engine::Vector3(0, 0.6f, 0);
}

}  // namespace

TEST(LevelSetupTest, EveryStartMarkerLooksOverItsHuntingGroundWithEveryAnimalInClearView) {
    constexpr float kHalfView = 40;  // degrees either side: inside the view at 16:9
    for (int level = 1; level <= game::kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameplayScene world;
        ASSERT_TRUE(world.Load(level));
        engine::ViewAim* aim = engine::ViewAim::current();
        ASSERT_NE(aim, nullptr);
        const engine::Vector3 eye = aim->eyePosition();
        const float facing = world.At("Player")->transform().eulerAngles().y;
        engine::GameObject* group = world.At("Levels/" + Numbered("Animals", level));
        ASSERT_NE(group, nullptr);
        // An empty group would skip the loop below and pass without checking anything.
        ASSERT_GT(group->transform().childCount(), 0);
        for (int i = 0; i < group->transform().childCount(); ++i) {
            const engine::Transform& animal = *group->transform().GetChild(i);
            SCOPED_TRACE(animal.gameObject().name() + " " + std::to_string(i));
            const engine::Vector3 to = AimPointOf(animal) - eye;
            // With x as the first argument the angle is measured from +z towards +x, the way yaw
            // is, so an animal straight along +x has a bearing of 90.
            const float bearing = std::atan2(to.x, to.z) * engine::math::Rad2Deg;
            // Takes the shorter way round the circle: a bearing of 10 against a facing of 350
            // differs by -340, which becomes 20 degrees.
            const float off = std::remainder(bearing - facing, 360.0f);
            EXPECT_LT(std::abs(off), kHalfView) << "bearing " << bearing << ", facing " << facing;
            engine::RaycastHit hit;
            // The ray runs 5 units past the aim point, so a collider surface slightly behind that
            // point is still hit. Layers 2 and 10 are masked out and cannot block the view.
            ASSERT_TRUE(engine::Physics::Raycast(eye, to, hit, glm::length(to) + 5,
                                                 engine::LayerMask(~(1 << 10) & ~(1 << 2))));
            // A hit on any part of this animal will do, but another animal standing in front
            // counts as blocking.
            EXPECT_TRUE(Within(hit.transform.get(), animal))
                << "the view is blocked by "
                << (hit.collider ? hit.collider->gameObject().name() : "?") << " " << hit.distance
                << " m out of " << glm::length(to);
        }
    }
}
