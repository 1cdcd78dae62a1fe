#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

TEST(TransformChangeCount, ReadsLeaveItAndEveryKindOfChangeMovesIt) {
    TestWorld world;
    Transform& parent = world.Create("Parent")->transform();
    Transform& child = world.Create("Child")->transform();
    child.SetParent(&parent);

    uint64_t before = Transform::changeCount();
    (void)child.position();
    (void)child.rotation();
    (void)child.lossyScale();
    EXPECT_EQ(Transform::changeCount(), before);

    const auto changes = {
        +[](Transform& t) {
            t.SetPosition({1, 2, 3});
        },
        +[](Transform& t) { t.SetLocalRotation(math::Euler(0, 30, 0)); },
        +[](Transform& t) {
            t.SetLocalScale({2, 2, 2});
        },
        +[](Transform& t) { t.GetChild(0)->SetParent(nullptr, false); },
    };
    for (auto change : changes) {
        before = Transform::changeCount();
        change(parent);
        EXPECT_GT(Transform::changeCount(), before);
    }
}

TEST(TransformChangeCount, MovingAParentFlagsItsChild) {
    TestWorld world;
    Transform& parent = world.Create("Parent")->transform();
    Transform& child = world.Create("Child")->transform();
    child.SetParent(&parent);
    (void)child.position();
    child.hasChanged = false;

    parent.SetPosition({0, 5, 0});
    EXPECT_TRUE(child.hasChanged);
    EXPECT_FLOAT_EQ(child.position().y, 5);
}

}  // namespace
