/*
 * Checks that a persistent component keeps its first instance across scene loads, and that a new
 * TestWorld clears what an earlier one left in static state. A small component counts its own
 * creation and start steps over all instances, which tells a copy removed early from one that was
 * set up.
 */
#include "game/state/PersistentInstance.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/bullettime/BulletTimeUtility.h"
#include "game/state/BGMLoop.h"
#include "game/state/GameManager.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace game {

// A holder that counts how often each of its steps ran, over every instance.
class Keeper : public PersistentInstance<Keeper> {
public:
    static inline int created = 0;
    static inline int started = 0;
    void Start() override { ++started; }

protected:
    void AwakeInstance() override { ++created; }
};

// The scene JSON below names this type as a string, so it has to be registered.
LONGSHOT_REGISTER_TYPE(Keeper) {
    type.Base<engine::Component>();
}

namespace {

int CountKeepers(engine::Engine& e) {
    int n = 0;
    // The kept instance lives in the persistent scene and a fresh copy would appear in the active
    // one, so both are searched. Only root objects count.
    for (auto* scene : {&e.activeScene(), &e.persistentScene()})
        for (auto* root : scene->roots()) n += root->GetComponent<Keeper>() != nullptr;
    return n;
}

TEST(PersistentInstanceTest, KeepsTheFirstAcrossLoadsOfTheSameScene) {
    TestWorld world;
    // The counters are static and other tests create keepers too, so leftovers would spoil the
    // totals.
    Keeper::created = Keeper::started = 0;
    const char* scene = R"({"objects": [{"name": "Keeper", "components": [{"type": "Keeper"}]}]})";
    ASSERT_TRUE(world.LoadSceneJson(scene, "0_MainMenu"));
    world.Step();
    Keeper* first = Keeper::Instance();
    ASSERT_NE(first, nullptr);
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(world.LoadSceneJson(scene, "0_MainMenu"));
        world.Step();
        EXPECT_EQ(Keeper::Instance(), first);
        EXPECT_EQ(CountKeepers(world.engine()), 1);
    }
    EXPECT_EQ(first->gameObject().scene(), &world.engine().persistentScene());
    EXPECT_EQ(Keeper::created, 1);
    EXPECT_EQ(Keeper::started, 1) << "a copy is gone before its start step";
}

TEST(StaticResetTest, ANewTestWorldStartsFromTheDefaults) {
    {
        // The inner block destroys this world before the next one is built.
        TestWorld world;
        GameManager& gm = GameManager::Instance();
        gm.win = gm.gameover = true;
        gm.isMusic = false;
        gm.CountForRateUs = 4;
        world.Create("Music")->AddComponent<BGMLoop>();
        world.Create("Keeper")->AddComponent<Keeper>();
        BulletTimeUtility::SetActualTimescale(0.01f);
        ASSERT_TRUE(BGMLoop::BGM);
    }
    TestWorld world;
    const GameManager& gm = GameManager::Instance();
    EXPECT_FALSE(gm.win || gm.gameover);
    EXPECT_TRUE(gm.isMusic);
    EXPECT_EQ(gm.CountForRateUs, 0);
    EXPECT_FALSE(BGMLoop::BGM);
    EXPECT_EQ(Keeper::Instance(), nullptr);
    // The physics step saved by the last replay belonged to the old world's time.
    engine::Time::SetFixedDeltaTime(0.05f);
    // With no step saved in this world, the reset must leave 0.05 untouched.
    BulletTimeUtility::ResetActualTimescale();
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.05f);
}

}  // namespace
}  // namespace game
