/*
 * Checks the walking speed rules by themselves, then a whole body on solid ground. The speed table
 * calls TargetSpeed on a plain controller without a world. The other tests let the body settle,
 * set on-screen axes and buttons, step the clock and read the static PlayerState and the
 * controller's speeds. The settling time matters, because the body starts slightly above the
 * ground.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/player/PlayerMovementController.h"
#include "sdk/touchcontrols/TouchControls.h"
#include "tests/game/player/RigFixture.h"

namespace game::testing {
namespace {

TEST(PlayerMovementSpeed, TargetSpeedFollowsTheSignsOfTheInput) {
    const PlayerMovementController m;
    struct Case {
        float x, y;
        bool sprint;
        float speed;
    };
    // Only the signs of the input count, so 0.2 forward is as fast as 1. Walking gives 4 forward,
    // 2 back and 3 sideways; sprinting gives 12, 8 and 11. A diagonal is the mean of its two
    // parts: forward and sideways is (4 + 3) / 2 = 3.5, and a sprint back and sideways is (8 + 11)
    // / 2 = 9.5. Sprint without direction stays 0.
    const Case cases[] = {
        {0, 1, false, 4},        {0, 0.2f, false, 4},  {0, -1, false, 2},    {0, 0, false, 0},
        {1, 0, false, 3},        {-0.5f, 0, false, 3}, {-1, 1, false, 3.5f}, {1, -1, false, 2.5f},
        {0, 1, true, 12},        {0, -1, true, 8},     {1, 0, true, 11},     {1, 1, true, 11.5f},
        {-1, -0.1f, true, 9.5f}, {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "input (" << c.x << ", " << c.y << ") sprint " << c.sprint);
        EXPECT_FLOAT_EQ(m.TargetSpeed({c.x, c.y}, c.sprint), c.speed);
    }
}

class MovementTest : public RigTest {
protected:
    PlayerMovementController& MakeBody() {
        engine::GameObject* ground = world.Create("Ground");
        // A box one metre thick centred at -0.5 has its top at y = 0. The 1.8 m controller centred
        // at 0.9 has its feet at the body's origin, so a start at 0.05 lets the body drop the last
        // 5 cm onto the ground.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        engine::GameObject* body = Inactive("Player");
        auto* cc = body->AddComponent<engine::CharacterController>();
        cc->SetCenter({0, 0.9f, 0});
        cc->SetHeight(1.8f);
        body->transform().SetPosition({0, 0.05f, 0});
        movement = body->AddComponent<PlayerMovementController>();
        body->SetActive(true);
        return *movement;
    }
    PlayerMovementController* movement = nullptr;
};

TEST_F(MovementTest, StandingStillIsIdleWithTheGroundPress) {
    PlayerMovementController& m = MakeBody();
    world.StepSeconds(1.0);
    EXPECT_EQ(PlayerMovementController::PlayerState(), PlayerMotionState::Idling);
    // Held at -10 each frame, then one frame of gravity.
    EXPECT_NEAR(m.m_jumpVelocity, -10.0f + m.m_gravity / 60.0f, 1e-4f);
}

TEST_F(MovementTest, JumpLeavesTheGroundAtAboutNineMetresASecond) {
    PlayerMovementController& m = MakeBody();
    world.StepSeconds(0.5);
    // Stops the test here if the body has not landed, since the jump speed worked out below
    // assumes a start from the ground press.
    ASSERT_TRUE(m.m_isGrounded);
    sdk::TouchControls::SetButtonDown("Jump");
    // The press lasts a single frame, so the speed read next is that of the jump's first frame.
    world.Step();
    sdk::TouchControls::SetButtonUp("Jump");
    // From about -10 (the ground press and a frame of gravity), then this frame's gravity.
    EXPECT_NEAR(m.m_jumpVelocity, -10.0f + std::sqrt(375.0f) + 2.0f * m.m_gravity / 60.0f, 1e-3f);
    world.StepSeconds(0.2);
    EXPECT_EQ(PlayerMovementController::PlayerState(), PlayerMotionState::OnAir);
}

TEST_F(MovementTest, SprintForwardRunsAndWalkingIsTheDefault) {
    PlayerMovementController& m = MakeBody();
    // Lets the body land before input starts.
    world.StepSeconds(0.3);
    sdk::TouchControls::SetAxis("Vertical", 1.0f);
    world.StepSeconds(0.5);
    EXPECT_EQ(PlayerMovementController::PlayerState(), PlayerMotionState::Walking);
    sdk::TouchControls::SetButtonDown("Sprint");
    // Forward stays held, so sprint alone turns walking into running. The used speed is given 1.5
    // s to approach the target of 12, and the tolerance of 0.5 allows for a part still to come.
    world.StepSeconds(1.5);
    EXPECT_EQ(PlayerMovementController::PlayerState(), PlayerMotionState::Running);
    EXPECT_NEAR(m.m_usedSpeed, 12.0f, 0.5f);
    sdk::TouchControls::SetButtonUp("Sprint");
    sdk::TouchControls::SetAxis("Vertical", 0.0f);
    // With both inputs released the body gets two seconds to slow down before it has to count as
    // idle.
    world.StepSeconds(2.0);
    EXPECT_EQ(PlayerMovementController::PlayerState(), PlayerMotionState::Idling);
}

}  // namespace
}  // namespace game::testing
