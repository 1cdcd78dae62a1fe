#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/support/TestWorld.h"

namespace nav_test {

using namespace engine;

inline float Flat(float /*x*/, float /*z*/) {
    return 0;
}

// A level of real geometry: a heightfield ground, box obstacles, a baked surface and agents.
class NavTest : public ::testing::Test {
protected:
    NavTest() : physics(world.engine().AddModule<PhysicsWorld>()) { world.Step(0.02); }

    // Ground of `size` metres from the origin toward +x and +z, one sample a metre.
    TerrainCollider* Ground(int size, const std::function<float(float, float)>& height = Flat) {
        std::vector<float> heights;
        for (int z = 0; z <= size; ++z)
            for (int x = 0; x <= size; ++x)
                heights.push_back(height(static_cast<float>(x), static_cast<float>(z)));
        auto* terrain = world.Create("Ground")->AddComponent<TerrainCollider>();
        terrain->SetHeights(size + 1, size + 1, 1.0f, std::move(heights));
        return terrain;
    }
    BoxCollider* Box(const std::string& name, const Vector3& centre, const Vector3& size) {
        GameObject* go = world.Create(name);
        go->transform().SetPosition(centre);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    // Bakes when the scene's next frame starts it, as a level does.
    NavMeshSurface* Surface() {
        surface = world.Create("NavMesh")->AddComponent<NavMeshSurface>();
        world.Step();
        return surface;
    }
    const NavMesh& Mesh() const { return *surface->navMesh(); }
    NavMeshAgent* Agent(const Vector3& at) {
        GameObject* go = world.Create("Animal");
        go->transform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    // Steps frames until the agent has stopped moving (or the time runs out).
    void RunUntilStill(NavMeshAgent* agent, double seconds = 60) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            world.Step();
            if (agent->velocity() == Vector3(0) && t > 0.1) return;
        }
    }
    bool OnMesh(const Vector3& p, float tolerance = 0.15f) const {
        return Mesh().SamplePosition(p, tolerance).has_value();
    }

    testing_support::TestWorld world;
    PhysicsWorld& physics;
    NavMeshSurface* surface = nullptr;
};

inline float FlatDistance(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

}  // namespace nav_test
