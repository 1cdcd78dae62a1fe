/*
 * Tests the saved preferences, the defaults of the game state, and the objects that survive scene
 * loads. Each test gets an empty preference store in its own temporary directory, which is closed
 * and reopened where a restart has to be imitated. The reload tests load one scene repeatedly and
 * compare a static handle with the object first kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/store/PlayerPrefs.h"
#include "game/state/BGMLoop.h"
#include "game/state/GameManager.h"
#include "game/state/LevelNumber.h"
#include "game/state/NativeAd.h"
#include "game/state/_SavedPrefs.h"
#include "tests/support/TestWorld.h"

using namespace game;
using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files; the
        // removal below clears leftovers from a run that ended early under the same id.
        dir = fs::temp_directory_path() / ("longshot_state_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::PlayerPrefs::Open(dir);
    }
    void TearDown() override {
        // The store is closed first so that it is done with the directory before the files go.
        engine::PlayerPrefs::Close();
        fs::remove_all(dir);
    }
    fs::path dir;
    // As a member, the world is built before SetUp opens the store and destroyed after TearDown
    // closes it.
    TestWorld world;
};

}  // namespace

TEST_F(StateTest, EveryKeyReadsZeroUntilWrittenAndSurvivesARestart) {
    using Get = int (*)();
    using Set = void (*)(int);
    const struct {
        const char* key;
        Set set;
        Get get;
    } keys[] = {
        {"Level", _SavedPrefs::SetLevelNumber, _SavedPrefs::GetLevelNumber},
        {"levelConditions", _SavedPrefs::SetCurrentLevelNumber, _SavedPrefs::GetCurrentLevelNumber},
        {"Vibration", _SavedPrefs::SetVibration, _SavedPrefs::GetVibration},
        {"Sound", _SavedPrefs::SetSound, _SavedPrefs::GetSound},
        {"Music", _SavedPrefs::SetMusic, _SavedPrefs::GetMusic},
        {"Policy", _SavedPrefs::SetPolicy, _SavedPrefs::GetPolicy},
        {"Rate", _SavedPrefs::SetRateUs, _SavedPrefs::GetRateUs},
        {"Mode", _SavedPrefs::SetMode, _SavedPrefs::GetMode},
    };
    // The keys get 3 to 10, all different and none zero, so two accessors sharing a key would
    // show. Level gets 3 and Mode gets 10.
    int value = 3;
    for (const auto& k : keys) {
        EXPECT_EQ(k.get(), 0) << k.key;
        k.set(value++);
    }
    // Reopening forces the values to come from disk rather than from memory.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir);
    value = 3;
    for (const auto& k : keys) {
        EXPECT_EQ(k.get(), value) << k.key;
        // Reading by the literal key pins the stored name, which existing saves depend on. The
        // increment waits until here so that both checks compare the same number.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(k.key), value++) << k.key;
    }
}

TEST_F(StateTest, TheGameStateStartsWithEverySettingOnAndTouchInput) {
    const GameManager& gm = GameManager::Instance();
    EXPECT_EQ(&gm, &GameManager::Instance());
    EXPECT_TRUE(gm.isSound && gm.isMusic && gm.isVibrate && gm.MobileControls);
}

TEST_F(StateTest, ASavedLevelOutsideTheGameIsPlayedAsLevelOne) {
    // Covers both ends of the range, 1 and 15, their outer neighbours 0 and 16, a negative value,
    // and 1 << 30, which is 1,073,741,824.
    const struct {
        int saved;
        int played;
        bool warns;
    } cases[] = {{1, 1, false}, {15, 15, false}, {0, 1, true},
                 {16, 1, true}, {-3, 1, true},   {1 << 30, 1, true}};
    for (const auto& c : cases) {
        world.log().Clear();
        _SavedPrefs::SetCurrentLevelNumber(c.saved);
        EXPECT_EQ(PlayableCurrentLevel("Timer"), c.played) << c.saved;
        EXPECT_EQ(world.log().Contains("Timer: saved level " + std::to_string(c.saved) +
                                       " is outside 1 to 15; playing level 1"),
                  c.warns)
            << c.saved;
        EXPECT_EQ(_SavedPrefs::GetCurrentLevelNumber(), c.saved) << "the saved value is kept";
    }
}

TEST_F(StateTest, TheFirstMusicHolderSurvivesReloadsAndCopiesGo) {
    const char* scene = R"({"objects": [{"name": "BGMLoop", "components": [{"type": "BGMLoop"}]},
                                        {"name": "Other"}]})";
    ASSERT_TRUE(world.LoadSceneJson(scene, "0_MainMenu"));
    engine::GameObject* first = BGMLoop::BGM.get();
    ASSERT_NE(first, nullptr);
    for (int reload = 0; reload < 3; ++reload) {
        ASSERT_TRUE(world.LoadSceneJson(scene, "2_Gameplay"));
        world.Step();
        EXPECT_EQ(BGMLoop::BGM.get(), first);
        int holders = 0;
        for (auto* s : {&world.engine().activeScene(), &world.engine().persistentScene()})
            for (auto* root : s->roots()) holders += root->GetComponent<BGMLoop>() != nullptr;
        EXPECT_EQ(holders, 1);
    }
    // The handle is static, so it is dropped while the world owning its object still exists.
    BGMLoop::BGM.reset();
}

TEST_F(StateTest, TheFirstNativeAdCanvasIsKeptAndHiddenAtEveryStart) {
    const char* scene = R"({"objects": [{"name": "NativeAd", "rect": true,
        "components": [{"type": "Canvas"}, {"type": "NativeAd"}]}]})";
    ASSERT_TRUE(world.LoadSceneJson(scene, "0_MainMenu"));
    engine::ui::Canvas* first = NativeAd::canvas.get();
    ASSERT_NE(first, nullptr);
    world.Step();
    EXPECT_FALSE(first->enabled());
    // Switched on again so that the second load has something to hide; otherwise the later check
    // would pass without any work.
    first->SetEnabled(true);
    ASSERT_TRUE(world.LoadSceneJson(scene, "2_Gameplay"));
    world.Step();
    EXPECT_EQ(NativeAd::canvas.get(), first);
    EXPECT_FALSE(first->enabled()) << "the copy's start step hides the kept canvas";
    // The copy's object remains in the active scene, unlike a music holder's copy, but the canvas
    // on it is not the kept one.
    EXPECT_EQ(
        world.engine().activeScene().FindPath("NativeAd")->GetComponent<engine::ui::Canvas>() ==
            first,
        false);
    NativeAd::canvas.reset();
}
