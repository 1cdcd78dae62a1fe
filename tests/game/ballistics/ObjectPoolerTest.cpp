/*
 * Exercises a pool of object copies built by the shared scene helper from a template named Tracer.
 * Each test asks the pool for copies, then checks what comes back and how long the pool's list is.
 * A copy counts as free while it is inactive, so a caller takes it by activating it and gives it
 * back by deactivating it.
 */
#include "game/ballistics/ObjectPooler.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Resources.h"
#include "tests/game/ballistics/BallisticsScene.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

class ObjectPoolerTest : public ::testing::TestWithParam<bool> {
protected:
    ObjectPooler* MakePool(int amount, bool grow) {
        return game::testing::MakePool(world, "Pool", "Tracer", amount, grow);
    }

    testing_support::TestWorld world;
};

TEST_F(ObjectPoolerTest, FillsWithInactiveCopiesAtStart) {
    ObjectPooler* pool = MakePool(3, false);
    ASSERT_EQ(pool->m_pooledObjects.size(), 3u);
    for (const auto& copy : pool->m_pooledObjects) {
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->name(), "Tracer");
    }
}

TEST_F(ObjectPoolerTest, WithoutGrowthHandsOutEachCopyOnceWhileItStaysActive) {
    ObjectPooler* pool = MakePool(3, false);
    std::set<engine::GameObject*> taken;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* copy = pool->GetPooledObject();
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->activeSelf());  // the caller activates it
        copy->SetActive(true);
        taken.insert(copy);
    }
    // Three distinct pointers show that no active copy was handed out twice.
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(pool->GetPooledObject(), nullptr);
    engine::GameObject* returned = *taken.begin();
    returned->SetActive(false);
    EXPECT_EQ(pool->GetPooledObject(), returned);
    EXPECT_EQ(pool->m_pooledObjects.size(), 3u);
}

TEST_F(ObjectPoolerTest, WithGrowthMakesAFourthCopy) {
    ObjectPooler* pool = MakePool(3, true);
    // Each copy must be activated before the next request. Left inactive, it would still be free
    // and the pool would have no reason to grow.
    for (int i = 0; i < 3; ++i) pool->GetPooledObject()->SetActive(true);
    engine::GameObject* fourth = pool->GetPooledObject();
    ASSERT_NE(fourth, nullptr);
    EXPECT_TRUE(fourth->activeSelf());  // a grown copy keeps the template's active state
    EXPECT_EQ(pool->m_pooledObjects.size(), 4u);
}

TEST_F(ObjectPoolerTest, DestroyedCopyIsReplaced) {
    ObjectPooler* pool = MakePool(2, false);
    engine::GameObject* first = pool->m_pooledObjects[0].get();
    engine::Destroy(first);
    // Destruction completes during the step, so the pool is asked only once its first slot is
    // dead.
    world.Step();
    engine::GameObject* replacement = pool->GetPooledObject();
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(pool->m_pooledObjects[0].get(), nullptr);
    // The new copy takes over the dead slot, so the size stays 2 although growth is off.
    EXPECT_EQ(pool->m_pooledObjects[0].get(), replacement);
    EXPECT_FALSE(replacement->activeSelf());
    EXPECT_EQ(pool->m_pooledObjects.size(), 2u);
}

}  // namespace
}  // namespace game
