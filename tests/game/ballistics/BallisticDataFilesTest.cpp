/*
 * Writes two small JSON assets to a temporary folder, registers that folder as a resource root,
 * and checks what the loader makes of them. The first test reads the bullet and environment assets
 * directly. The second loads a scene whose components name an asset by path and other objects by
 * name, then looks at the resulting live components. Both rest on the fixture's SetUp, which has
 * to write the files and add the root before a load can find them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "game/ballistics/BallisticSurface.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/EnvironmentProperties.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "tests/support/TestWorld.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Bullet and environment assets and a scene that uses them, as the game's content has them.
class BallisticDataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has a fixed name under the test temp directory, so each test's SetUp
        // overwrites the files of the one before it.
        root = fs::path(::testing::TempDir()) / "ballistic-data";
        fs::create_directories(root / "ballistics");
        // The bullet's length is left out on purpose, so that the first test can tell a default
        // from a value that was read.
        Write("ballistics/Rifle.json", R"({"type": "BulletProperties", "m_dragModel": "G7",
            "m_ballisticCoef": 0.243, "m_muzzleVelocityInMetric": 850, "m_massInMetric": 11.3,
            "m_affectedBySpinDrift": false, "m_bulletPreset": "SR762x51NATO"})");
        Write("ballistics/Savanna.json", R"({"type": "EnvironmentProperties",
            "m_temperatureInMetric": 35, "m_windSpeedInMetric": [12, 0, -3],
            "m_measurementUnit": "Imperial"})");
        engine::Resources::AddRoot(root);
    }
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file before anything loads it. The parent folder must already exist, because
    // ofstream does not create folders.
    void Write(const std::string& path, const std::string& text) const {
        std::ofstream(root / path) << text;
    }

    testing_support::TestWorld world;
    fs::path root;
};

TEST_F(BallisticDataFilesTest, AssetsReadTheirMetricFieldsAndEnumerationsByName) {
    auto bullet = engine::Resources::Load<BulletProperties>("ballistics/Rifle.json");
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->DragModel(), BallisticsUtility::DragGModel::G7);
    EXPECT_FLOAT_EQ(bullet->BallisticCoefficient(), 0.243f);
    EXPECT_FLOAT_EQ(bullet->MuzzleVelocity(), 850.0f);
    EXPECT_FLOAT_EQ(bullet->Mass(), 11.3f);
    EXPECT_FALSE(bullet->UseSpinDrift());
    EXPECT_EQ(bullet->m_bulletPreset, BulletProperties::BulletPresets::SR762x51NATO);
    EXPECT_FLOAT_EQ(bullet->Length(), 29.69f);  // not in the file: the default
    // A second load of the same path gives back the very same object, so a change made through one
    // pointer is seen by the other holders.
    EXPECT_EQ(engine::Resources::Load<BulletProperties>("ballistics/Rifle.json"), bullet);

    auto environment = engine::Resources::Load<EnvironmentProperties>("ballistics/Savanna.json");
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->MeasurementUnit(), MeasurementUnits::Imperial);
    EXPECT_EQ(environment->m_windSpeedInMetric, engine::Vector3(12, 0, -3));
    EXPECT_FLOAT_EQ(environment->m_temperatureInMetric, 35.0f);
}

TEST_F(BallisticDataFilesTest, SceneWiresTheSystemToItsEnvironmentMuzzleAndPools) {
    // Stops the test if the scene fails to load, since the lines below dereference the objects it
    // creates.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
        {"name": "Player", "children": [{"name": "Muzzle"}]},
        {"name": "TracerPool", "components": [{"type": "ObjectPooler", "m_pooledAmount": 0}]},
        {"name": "Ballistics", "components": [{"type": "SniperAndBallisticsSystem",
            "m_zeroDistances": [100, 200, 300], "m_environmentProperties": "ballistics/Savanna.json",
            "m_fireTransform": "Player/Muzzle", "m_tracerPooler": "TracerPool",
            "m_btMinDistance": 120, "m_bulletTimeEnabled": true}]},
        {"name": "Rock", "components": [{"type": "BallisticSurface", "m_preset": "Steel",
            "m_penetrationEnabled": false, "m_ricochetDeflectionAngles": [2, 8]}]}]})"));
    SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->m_zeroDistances, (std::vector<float>{100, 200, 300}));
    // The scene gives this reference as the path "Player/Muzzle", so the lookup has to go through
    // the parent to reach the child.
    EXPECT_EQ(system->FireTransform()->gameObject().name(), "Muzzle");
    EXPECT_TRUE(system->m_tracerPooler);
    EXPECT_FLOAT_EQ(system->m_btMinDistance, 120.0f);
    EXPECT_TRUE(system->UseBulletTime());
    // The system flies in its own copy of the authored environment.
    auto authored = engine::Resources::Load<EnvironmentProperties>("ballistics/Savanna.json");
    EXPECT_NE(system->GlobalEnvironmentProperties(), authored.get());
    // Together with the pointer check above, this shows that the copy is a separate object with
    // the same contents.
    EXPECT_EQ(system->GlobalEnvironmentProperties()->m_windSpeedInMetric,
              authored->m_windSpeedInMetric);

    auto* rock = engine::GameObject::Find("Rock")->GetComponent<BallisticSurface>();
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->m_preset, BallisticSurface::SurfacePreset::Steel);
    EXPECT_FALSE(rock->m_penetrationEnabled);
    EXPECT_EQ(rock->m_ricochetDeflectionAngles, engine::Vector2(2, 8));
    // The scene leaves this field out, so 500 is the component's own default.
    EXPECT_FLOAT_EQ(rock->m_minEnergyToRicochetInMetrics, 500.0f);
}

}  // namespace
}  // namespace game
