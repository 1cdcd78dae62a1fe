#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

using namespace engine;

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// An engine with a physics world; fixed steps are 0.02 s and Step runs exactly one.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : physics(world.engine().AddModule<PhysicsWorld>()) {
        world.Step(0.02);  // the first frame has no delta time, so it runs no fixed step
    }

    GameObject* Object(const std::string& name, const Vector3& position = Vector3(0)) {
        GameObject* go = world.Create(name);
        go->transform().SetPosition(position);
        return go;
    }
    BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size) {
        auto* box = Object(name, position)->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    void Step(int fixedSteps = 1) { world.Step(0.02, fixedSteps); }

    testing_support::TestWorld world;
    PhysicsWorld& physics;
};

}  // namespace physics_test
