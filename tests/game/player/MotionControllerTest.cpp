/*
 * Puts a weapon object through simulated frames and checks the pose, recoil offset and breath
 * state that its MotionController arrives at. The fixture builds the object inactive, so a test
 * can set poses and switches first; Enable then activates it and runs one frame. After that a test
 * triggers a pose, a kick or a held breath, steps the world's clock and reads the transform or the
 * component's own fields. Player state reaches the component through the static
 * EPlayerStateChanged event, so no player body is needed here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "game/player/MotionController.h"
#include "game/player/PlayerMovementController.h"
#include "sdk/touchcontrols/TouchControls.h"
#include "tests/game/player/RigFixture.h"

namespace game::testing {
namespace {

namespace math = engine::math;
using engine::Vector3;

class MotionTest : public RigTest {
protected:
    // The hip pose is written to the transform before the component is added, and the tests expect
    // ToHipPosition to come back to exactly this place. The object stays inactive, so fields
    // changed on the returned reference are in place before Enable.
    MotionController& Make(const Vector3& hip = {0.2f, -0.2f, 0.3f}) {
        engine::GameObject* object = Inactive("Weapon");
        object->transform().SetLocalPosition(hip);
        motion = object->AddComponent<MotionController>();
        return *motion;
    }
    void Enable() {
        motion->gameObject().SetActive(true);
        world.Step();
    }
    Vector3 Position() const { return motion->transform().localPosition(); }
    MotionController* motion = nullptr;
};

TEST_F(MotionTest, WithEverySwitchOffTheAuthoredPoseStays) {
    MotionController& m = Make();
    m.m_bobbingEnabled = m.m_swayEnabled = m.m_recoilEnabled = false;
    m.m_breathSwayEnabled = m.m_positionerEnabled = false;
    Enable();
    // From here on the test sets off the motions whose switches are off: a state change, a kick,
    // an aim and breath sway. Position is then compared exactly, so even a tiny leftover offset
    // after one second fails.
    PlayerMovementController::EPlayerStateChanged(PlayerMotionState::Running);
    m.Recoil();
    m.ToAimPosition();
    m.BreathSwayActivation(true);
    world.StepSeconds(1.0);
    EXPECT_EQ(Position(), Vector3(0.2f, -0.2f, 0.3f));
    EXPECT_NEAR(math::Angle(m.transform().localRotation(), math::Identity()), 0.0f, 1e-3f);
}

TEST_F(MotionTest, PoseChangesReachTheirTargetsAndAnInterruptedAimTurnsBack) {
    MotionController& m = Make();
    m.m_aimedPosition = {0, -0.06f, 0.15f};
    m.m_runningPosition = {0.1f, -0.3f, 0.2f};
    m.m_hideRenderersOnAim = true;
    Enable();
    struct Step {
        const char* what;
        void (MotionController::*pose)();
        double seconds;
        Vector3 expected;
        bool hidden;
    };
    // The rows share one component and run in order, so each move starts where the one before it
    // ended. Aiming is the only row that hides the renderers, and the hip row after it proves that
    // they come back.
    const Step steps[] = {
        {"aimed", &MotionController::ToAimPosition, 0.4, {0, -0.06f, 0.15f}, true},
        {"hip", &MotionController::ToHipPosition, 0.4, {0.2f, -0.2f, 0.3f}, false},
        {"running", &MotionController::ToRunPosition, 0.4, {0.1f, -0.3f, 0.2f}, false},
        {"hip again", &MotionController::ToHipPosition, 0.4, {0.2f, -0.2f, 0.3f}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        (m.*s.pose)();
        world.StepSeconds(s.seconds);
        EXPECT_NEAR(math::Distance(Position(), s.expected), 0.0f, 1e-5f);
        EXPECT_EQ(m.m_renderersHidden, s.hidden);
    }
    m.ToAimPosition();
    // 0.1 s is a quarter of the time the table allows for a move, so the aim is still under way
    // when the hip is asked for. One frame later the base pose must already be nearer the hip than
    // it was midway, which fails if the aim is first played to its end.
    world.StepSeconds(0.1);
    const Vector3 midway = m.m_basePosition;
    m.ToHipPosition();
    world.Step();
    EXPECT_LT(math::Distance(m.m_basePosition, {0.2f, -0.2f, 0.3f}),
              math::Distance(midway, {0.2f, -0.2f, 0.3f}));
    // The interrupted aim must not leave the renderers hidden once the weapon is back at the hip.
    world.StepSeconds(0.5);
    EXPECT_FALSE(m.m_renderersHidden);
}

TEST_F(MotionTest, RecoilKicksOutAndComesBack) {
    MotionController& m = Make({0, 0, 0});
    m.m_positionRecoil = {0, 0, -0.05f};
    m.m_positionDuration = 0.1f;
    m.m_rotationRecoil = {-5, 0, 0};
    m.m_rotationDuration = 0.1f;
    Enable();
    m.Recoil();
    // Both kicks are negative, so the lowest value seen over the frames is the peak. A peak shows
    // only at the end of a frame, hence the fine 0.01 s steps: 40 of them cover 0.4 s, which
    // leaves the 0.1 s kicks time to go out and return to zero.
    float deepest = 0.0f;
    float steepest = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        world.Step(0.01);
        deepest = std::min(deepest, m.m_recoilFinalPosition.z);
        steepest = std::min(steepest, m.m_recoilFinalEuler.x);
    }
    EXPECT_NEAR(deepest, -0.05f, 1e-4f);
    EXPECT_NEAR(steepest, -5.0f, 1e-3f);
    EXPECT_NEAR(m.m_recoilFinalPosition.z, 0.0f, 1e-6f);
    EXPECT_NEAR(m.m_recoilFinalEuler.x, 0.0f, 1e-5f);
}

// The recoil fields keep their defaults here, and the offsets must stay exactly zero, not merely
// close to it.
TEST_F(MotionTest, ARecoilWithoutKicksChangesNothing) {
    MotionController& m = Make({0, 0, 0});
    Enable();
    m.Recoil();
    world.StepSeconds(0.2);
    EXPECT_EQ(m.m_recoilFinalPosition, Vector3(0.0f));
    EXPECT_EQ(m.m_recoilFinalEuler, Vector3(0.0f));
}

TEST_F(MotionTest, AnOverLongBreathHoldEndsByItselfAndTriplesTheSway) {
    MotionController& m = Make();
    m.m_breathSwayAmount = {1, 1, 0};
    m.m_breathSwaySpeed = {1, 1, 0};
    Enable();
    m.BreathSwayActivation(true);
    sdk::TouchControls::SetButtonDown(MotionController::kHoldBreathButton);
    world.Step();
    EXPECT_TRUE(m.m_holdingBreath);
    world.StepSeconds(2.0);
    EXPECT_TRUE(m.m_holdingBreath);
    EXPECT_LT(m.m_breathSwaySmoothSpeed, 1.0f);
    // The button is still down, so the hold has to end by itself, somewhere between about 2 and
    // 3.1 s after it began. The bound of 2.5 lies below the full triple, so a multiplier that has
    // already begun to fall back still passes.
    world.StepSeconds(1.1);
    EXPECT_FALSE(m.m_holdingBreath);
    EXPECT_GT(m.m_breathMultiplier, 2.5f);
    sdk::TouchControls::SetButtonUp(MotionController::kHoldBreathButton);
    // One second after the release the multiplier must be exactly 1 again, with no small remainder
    // that would keep the sway enlarged.
    world.StepSeconds(1.0);
    EXPECT_EQ(m.m_breathMultiplier, 1.0f);
}

TEST_F(MotionTest, ADisabledControllerHearsNoStateChanges) {
    MotionController& m = Make();
    Enable();
    PlayerMovementController::EPlayerStateChanged(PlayerMotionState::Walking);
    EXPECT_EQ(m.m_playerState, PlayerMotionState::Walking);
    // The event is static and is raised the same way both times; only the component's enabled flag
    // differs. Walking must therefore remain as the last state it heard.
    m.SetEnabled(false);
    PlayerMovementController::EPlayerStateChanged(PlayerMotionState::Running);
    EXPECT_EQ(m.m_playerState, PlayerMotionState::Walking);
}

}  // namespace
}  // namespace game::testing
