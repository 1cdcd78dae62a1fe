/*
 * Moves the player body through its CharacterController and announces changes of motion state.
 * Each Update reads buttons, settles the state, plays footsteps and then moves, and the order
 * matters. The jump test uses the grounded flag from the frame before, and the state is judged
 * from the speed measured by the previous Move. Vertical speed lives in m_jumpVelocity, which
 * jumping, ground contact and gravity all change.
 */
#include "game/player/PlayerMovementController.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "game/player/RigInput.h"
#include "sdk/touchcontrols/TouchControls.h"

namespace game {

namespace {

constexpr float kGroundPress = -10.0f;  // keeps the mover pressed to the ground

}  // namespace

void PlayerMovementController::Awake() {
    m_footstepSource = GetComponent<engine::AudioSource>();
}

// The first state is announced even though nothing has changed yet, so listeners start from the
// real one. A body without a mover counts as OnAir.
void PlayerMovementController::Start() {
    m_cc = GetComponent<engine::CharacterController>();
    m_usedSpeed = m_walkSpeedFwd;
    s_motionState =
        m_cc && m_cc->isGrounded() ? PlayerMotionState::Idling : PlayerMotionState::OnAir;
    EPlayerStateChanged(s_motionState);
}

void PlayerMovementController::Update() {
    ReadInputs();
    UpdateMotionState();
    PlayFootsteps();
    Move();
}

void PlayerMovementController::ReadInputs() {
    const bool mobile = rig::MobileControls();
    const bool jump = mobile ? sdk::TouchControls::GetButtonDown("Jump")
                             : engine::Input::GetKeyDown(engine::KeyCode::Space);
    // The root needs m_gravity to be negative. With the defaults it is sqrt(375), about 19.4,
    // added to the downward press already in m_jumpVelocity, so the rise starts near 9.
    if (jump && m_isGrounded) m_jumpVelocity += std::sqrt(-3.0f * m_jumpHeight * m_gravity);
    m_sprintInput = mobile ? sdk::TouchControls::GetButton("Sprint")
                           : engine::Input::GetKey(engine::KeyCode::LeftShift);
}

void PlayerMovementController::UpdateMotionState() {
    m_isGrounded = m_cc && m_cc->isGrounded();
    if (m_isGrounded) {
        // Resetting the fall speed keeps gravity from adding up while standing. Only negative
        // values are reset, because ReadInputs may just have started a jump and that speed must
        // survive.
        if (m_jumpVelocity < 0.0f) m_jumpVelocity = kGroundPress;
        // Uses the horizontal speed reported by the mover, not the input, so a held key alone does
        // not count as moving.
        const bool moving = m_velocityMagnitude > m_movementVelocityThreshold;
        m_isRunning = m_sprintInput && moving;
        m_isWalking = !m_isRunning && moving;
    } else {
        m_isRunning = false;
        m_isWalking = false;
    }
    const PlayerMotionState state = m_isRunning    ? PlayerMotionState::Running
                                    : m_isWalking  ? PlayerMotionState::Walking
                                    : m_isGrounded ? PlayerMotionState::Idling
                                                   : PlayerMotionState::OnAir;
    if (state == s_motionState) return;
    // Stored before the event is raised, so a listener that calls PlayerState() already sees the
    // new state.
    s_motionState = state;
    EPlayerStateChanged(state);
}

void PlayerMovementController::PlayFootsteps() {
    // A negative interval means no steps are due, which covers standing and being in the air.
    const float interval = m_isWalking ? m_footstepsRate : m_isRunning ? m_footstepsRunRate : -1;
    if (interval < 0.0f || engine::Time::time() <= m_lastFootstep + interval) return;
    // Stamped before the clip check, so the beat is kept even when there is nothing to play.
    m_lastFootstep = engine::Time::time();
    if (m_footstepSFX.empty() || !m_footstepSource) return;
    // The index is valid only because Range leaves out its upper bound; size() itself would be
    // past the end.
    const int pick = engine::Random::Range(0, static_cast<int>(m_footstepSFX.size()));
    m_footstepSource->PlayOneShot(m_footstepSFX[static_cast<size_t>(pick)]);
}

// A diagonal averages the two directions: sprinting forward and sideways gives (12 + 11) / 2 =
// 11.5 with the defaults, and walking back and sideways gives 2.5. No input gives 0.
float PlayerMovementController::TargetSpeed(const engine::Vector2& input, bool sprint) const {
    const float fwd = sprint ? m_runSpeedFwd : m_walkSpeedFwd;
    const float bwd = sprint ? m_runSpeedBwd : m_walkSpeedBwd;
    const float side = sprint ? m_runSpeedHr : m_walkSpeedHr;
    if (input.x == 0.0f) return input.y > 0.0f ? fwd : input.y < 0.0f ? bwd : 0.0f;
    if (input.y == 0.0f) return side;
    return ((input.y > 0.0f ? fwd : bwd) + side) / 2.0f;
}

void PlayerMovementController::Move() {
    m_movementInput = {rig::Axis("Horizontal"), rig::Axis("Vertical")};
    const engine::Vector3 local(m_movementInput.x, 0.0f, m_movementInput.y);
    const float dt = engine::Time::deltaTime();
    m_usedSpeed = engine::math::SmoothDamp(m_usedSpeed, TargetSpeed(m_movementInput, m_sprintInput),
                                           m_accelerationVelocity, m_accelerationSmooth, dt);
    if (!m_cc) return;
    // The input's length scales the step too: a stick pushed halfway forward at speed 4 moves at
    // 2. Releasing it stops the step at once, even while m_usedSpeed is still easing down.
    m_cc->Move(transform().TransformDirection(local) * dt * m_usedSpeed);
    m_jumpVelocity += m_gravity * dt;
    // Read between the two moves, so the speed describes the walking step and not the vertical one
    // after it.
    const engine::Vector3 v = m_cc->velocity();
    m_velocityMagnitude = std::hypot(v.x, v.z);
    m_cc->Move(engine::Vector3(0.0f, m_jumpVelocity, 0.0f) * dt);
}

// The state is static and outlives any one component, so it has to be put back explicitly.
LONGSHOT_STATIC_RESET(PlayerMovementController) {
    PlayerMovementController::s_motionState = PlayerMotionState::Idling;
}

LONGSHOT_REGISTER_TYPE(PlayerMovementController) {
    using P = PlayerMovementController;
    type.Base<engine::Component>();
    type.Field("m_movementVelocityThreshold", &P::m_movementVelocityThreshold);
    type.Field("m_walkSpeedFwd", &P::m_walkSpeedFwd);
    type.Field("m_walkSpeedBwd", &P::m_walkSpeedBwd);
    type.Field("m_walkSpeedHr", &P::m_walkSpeedHr);
    type.Field("m_runSpeedFwd", &P::m_runSpeedFwd);
    type.Field("m_runSpeedBwd", &P::m_runSpeedBwd);
    type.Field("m_runSpeedHr", &P::m_runSpeedHr);
    type.Field("m_accelerationSmooth", &P::m_accelerationSmooth);
    type.Field("m_jumpHeight", &P::m_jumpHeight);
    type.Field("m_gravity", &P::m_gravity);
    type.Field("m_footstepSFX", &P::m_footstepSFX);
    type.Field("m_footstepsRate", &P::m_footstepsRate);
    type.Field("m_footstepsRunRate", &P::m_footstepsRunRate);
}

}  // namespace game
