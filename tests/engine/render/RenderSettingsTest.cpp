/*
 * Each test loads a scene from inline JSON into a TestWorld that runs a RenderModule, then reads
 * back the static RenderSettings fields, Light::Sun() or the log. The settings are static, so they
 * outlive the world, and the fixture resets them before and after each test. A single Step()
 * follows the first load, so that the components have run before their effect is checked.
 */
#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;
using namespace engine::render;

class RenderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::ResetToDefaults();
        world_.engine().AddModule<RenderModule>();
    }
    void TearDown() override { RenderSettings::ResetToDefaults(); }

    testing_support::TestWorld world_;
};

TEST_F(RenderSettingsTest, ASceneSetsTheLookAndTheNextSceneStartsFresh) {
    ASSERT_TRUE(world_.LoadSceneJson(R"({"objects": [
        {"name": "Sun", "transform": {"rotation": [90, 0, 0]}, "components": [{"type": "Light"}]},
        {"name": "Other light", "components": [{"type": "Light"}]},
        {"name": "Settings", "components": [{"type": "RenderSettings", "fog": true,
            "fogMode": "Exponential", "fogDensity": 0.03, "fogColor": "#102030",
            "ambientLight": [0.1, 0.2, 0.3], "sun": "Sun",
            "skybox": {"shader": "Skybox", "skyTopColor": [0, 0, 1]}}]}]})"));
    world_.Step();
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Exponential);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.03f);
    // The green byte of #102030 is 0x20, so about 0.125 is expected.
    EXPECT_NEAR(RenderSettings::fogColor.g, 0x20 / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight.b, 0.3f);
    ASSERT_TRUE(RenderSettings::skybox);
    EXPECT_EQ(RenderSettings::skybox->shader, ShaderKind::Skybox);
    ASSERT_EQ(Light::Sun(), GameObject::Find("Sun")->GetComponent<Light>());
    EXPECT_NEAR(Light::Sun()->direction().y, -1, 1e-5f);  // pitched 90° down

    // This scene has neither settings nor lights, and the checks run without a Step(), so loading
    // alone has to bring back the defaults and drop the old sun.
    ASSERT_TRUE(world_.LoadSceneJson(R"({"objects": []})", "Next"));
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_FALSE(RenderSettings::skybox);
    EXPECT_EQ(Light::Sun(), nullptr);
}

TEST_F(RenderSettingsTest, WithoutAChosenSunTheFirstEnabledLightShines) {
    // A comes first but is disabled, so reading an intensity of 0.5 shows that B was picked.
    ASSERT_TRUE(world_.LoadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Light", "enabled": false}]},
        {"name": "B", "components": [{"type": "Light", "intensity": 0.5}]}]})"));
    world_.Step();
    ASSERT_TRUE(Light::Sun());
    EXPECT_FLOAT_EQ(Light::Sun()->intensity, 0.5f);
}

TEST_F(RenderSettingsTest, ABadFogModeIsReportedAndTheRestStillApplies) {
    // The bad value stands between two good fields. The log has to give both the field and the
    // rejected word, while fog and fogEndDistance still arrive.
    ASSERT_TRUE(world_.LoadSceneJson(R"({"objects": [
        {"name": "Settings", "components": [{"type": "RenderSettings", "fog": true,
            "fogMode": "Thick", "fogEndDistance": 90}]}]})"));
    world_.Step();
    EXPECT_TRUE(world_.log().Contains("fogMode"));
    EXPECT_TRUE(world_.log().Contains("Thick"));
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 90);
}

}  // namespace
