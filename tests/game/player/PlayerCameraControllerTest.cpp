/*
 * Turns a player's view by script and by on-screen look input, then checks where the eye points.
 * The fixture hangs an eye with a PlayerCameraController under a player body, and the helpers read
 * angles back from the eye's world forward vector, so turns of the body and of the eye are
 * measured together. Tests about accumulated input read m_inputs instead, because an angle taken
 * from a direction wraps round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/platform/ViewAim.h"
#include "game/player/DynamicScopeSystem.h"
#include "game/player/PlayerCameraController.h"
#include "sdk/touchcontrols/TouchControls.h"
#include "tests/game/player/RigFixture.h"

namespace game::testing {
namespace {

namespace math = engine::math;

class LookTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        // The body stays inactive while the eye is attached below it, so m_playerTransform is set
        // before the look component starts with the body's activation.
        body = Inactive("Player");
        eye = world.Create("Camera");
        eye->transform().SetParent(&body->transform(), false);
        eye->transform().SetLocalPosition({0, 1.6f, 0});
        look = eye->AddComponent<PlayerCameraController>();
        look->m_playerTransform = &body->transform();
        body->SetActive(true);
        world.Step();
    }

    // Height against horizontal length gives degrees above the horizon, positive upwards: a
    // forward of (0, 1, 1) before normalising reads as 45.
    float Pitch() const {
        const engine::Vector3 f = eye->transform().forward();
        return std::atan2(f.y, std::hypot(f.x, f.z)) * math::Rad2Deg;
    }
    // Measured from +z towards +x and limited to -180 to 180, so callers compare through
    // DeltaAngle, which counts 180 and -180 as the same heading.
    float Yaw() const {
        const engine::Vector3 f = eye->transform().forward();
        return std::atan2(f.x, f.z) * math::Rad2Deg;
    }
    // Look input held for `seconds`, then released and settled.
    void Look(float x, float y, double seconds) {
        const double until = seconds;
        // The deltas are added afresh before each frame, so the total turn grows with the number
        // of frames: 20 units over one second add up to 1200.
        for (double t = 0; t < until; t += 1.0 / 60.0) {
            sdk::TouchControls::AddAxisDelta("Mouse X", x);
            sdk::TouchControls::AddAxisDelta("Mouse Y", y);
            world.Step();
        }
        world.StepSeconds(0.5);
    }

    engine::GameObject* body = nullptr;
    engine::GameObject* eye = nullptr;
    PlayerCameraController* look = nullptr;
};

TEST_F(LookTest, ScriptAimPutsTheViewOnTheRequestedDirection) {
    ASSERT_EQ(engine::ViewAim::current(), look);
    struct Case {
        float yaw, pitch;
    };
    const Case cases[] = {{0, 0}, {90, 10}, {-135, -20}, {179, 45}, {30, -60}, {-170, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        look->SetYawPitch(c.yaw, c.pitch);
        // Checked before a frame runs, so SetYawPitch has to turn the transforms itself. The
        // second check, after a step, catches a look update that would overwrite the scripted
        // direction with older input.
        EXPECT_NEAR(math::DeltaAngle(Yaw(), c.yaw), 0.0f, 0.01f);
        EXPECT_NEAR(Pitch(), c.pitch, 0.01f);
        world.Step();  // the look step keeps it there
        EXPECT_NEAR(math::DeltaAngle(Yaw(), c.yaw), 0.0f, 0.01f);
        EXPECT_NEAR(Pitch(), c.pitch, 0.01f);
    }
}

TEST_F(LookTest, PitchStopsAtItsLimitsAndYawDoesNot) {
    Look(0, 40, 1.0);  // 2400 units up at 0.3 degrees each
    EXPECT_NEAR(Pitch(), 80.0f, 0.05f);
    // Both pushes ask for far more than the range holds: 720 degrees up, then 4800 units or 1440
    // degrees down. The view must still come to rest at 80 and -80.
    Look(0, -40, 2.0);
    EXPECT_NEAR(Pitch(), -80.0f, 0.05f);
    Look(20, 0, 1.0);  // 360 degrees
    // Read from m_inputs because a full turn would come back from Yaw() as about 0.
    EXPECT_NEAR(look->m_inputs.x, 360.0f, 0.01f);
}

TEST_F(LookTest, TheScopeZoomSlowsTheLookAndBulletTimeStopsIt) {
    Look(10, 0, 0.5);
    // About 30 frames of 10 units at 0.3 degrees give 90 degrees, so the same input at half
    // sensitivity must add about 45.
    const float full = look->m_inputs.x;
    DynamicScopeSystem::s_sensitivityMultiplier = 0.5f;
    Look(10, 0, 0.5);
    EXPECT_NEAR(look->m_inputs.x - full, full / 2.0f, 0.01f);
    system->m_isBulletTimeRunning = true;
    const float before = look->m_inputs.x;
    Look(10, 10, 0.5);
    // Exact equality, since look input during bullet time must be dropped and not just slowed.
    EXPECT_EQ(look->m_inputs.x, before);
    system->m_isBulletTimeRunning = false;
}

TEST_F(LookTest, ADisabledLookIsNoLongerTheScriptAim) {
    // Being the current ViewAim follows the enabled flag: disabling leaves none at all, and
    // enabling puts the same component back.
    look->SetEnabled(false);
    EXPECT_EQ(engine::ViewAim::current(), nullptr);
    look->SetEnabled(true);
    EXPECT_EQ(engine::ViewAim::current(), look);
}

}  // namespace
}  // namespace game::testing
