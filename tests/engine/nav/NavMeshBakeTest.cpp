// The bake as a whole: a level of rolling ground, steep banks, rocks, trees and crates gives the
// same mesh, bit for bit, as the one recorded when this bake was known good. A faster bake must
// not move a single vertex.
#include <cmath>
#include <cstdint>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/nav/NavFixture.h"
#include "tests/engine/nav/NavMeshDigest.h"

namespace nav_test {
namespace {

constexpr int kSize = 150;

float Rolling(float x, float z) {
    const float bank = z > 110 ? (z - 110) * 1.4f : 0;  // too steep to walk
    return 3 + 2.5f * std::sin(x * 0.05f) * std::cos(z * 0.037f) + 0.8f * std::sin(x * 0.21f) +
           bank;
}

struct BakeCase {
    const char* name;
    float cellSize;
    int tiles;
    std::uint64_t digest;
};

class NavMeshBakeTest : public NavTest, public ::testing::WithParamInterface<BakeCase> {
protected:
    void Obstacles() {
        for (int i = 0; i < 60; ++i) {
            const float x = 8 + std::fmod(i * 37.3f, kSize - 16.0f);
            const float z = 8 + std::fmod(i * 53.9f, 100.0f);
            GameObject* go = world.Create("Obstacle");
            go->transform().SetPosition({x, Rolling(x, z) + 1, z});
            go->transform().SetRotation(math::Euler(0, i * 23.0f, 0));
            if (i % 3 == 0) {
                auto* trunk = go->AddComponent<CapsuleCollider>();
                trunk->SetRadius(0.4f + (i % 4) * 0.1f);
                trunk->SetHeight(8);
            } else if (i % 3 == 1) {
                go->AddComponent<SphereCollider>()->SetRadius(1 + (i % 5) * 0.3f);
            } else {
                go->AddComponent<BoxCollider>()->SetSize({3, 1 + (i % 4) * 0.3f, 2});
            }
        }
    }
};

TEST_P(NavMeshBakeTest, GivesTheRecordedMesh) {
    const BakeCase& c = GetParam();
    Ground(kSize, Rolling);
    Obstacles();
    surface = world.Create("NavMesh")->AddComponent<NavMeshSurface>();
    surface->cellSize = c.cellSize;
    world.Step();
    ASSERT_TRUE(surface->navMesh());

    const NavMeshDigest digest(Mesh().mesh());
    EXPECT_EQ(digest.tiles(), c.tiles);
    EXPECT_EQ(digest.value(), c.digest) << "digest 0x" << std::hex << digest.value() << ", "
                                        << std::dec << Mesh().polygonCount() << " polygons";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NavMeshBakeTest,
    ::testing::Values(BakeCase{"DefaultCells", 0.3f, 48, 0xf5e2d45df0c94510ull},
                      BakeCase{"LargeLevelCells", 0.5f, 20, 0xb13c83cc916ceccaull}),
    [](const ::testing::TestParamInfo<BakeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace nav_test
