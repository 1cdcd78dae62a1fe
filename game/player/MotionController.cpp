/*
 * Moves the held view model by adding up separate offsets each frame: walking bob, input sway,
 * breathing and recoil, on top of a base pose. Bob, Sway and BreathSway run from Update and keep
 * their own smoothed angles, while recoil and pose changes are coroutines that write shared
 * members over several frames. Compose then builds the local transform from all of them, so it has
 * to come last. Player-state events choose the bob, and bullet-time events bring hidden renderers
 * back for the length of the shot.
 */
#include "game/player/MotionController.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/player/PlayerMovementController.h"
#include "game/player/RigInput.h"
#include "sdk/touchcontrols/TouchControls.h"

namespace game {

namespace math = engine::math;
using engine::Vector3;

namespace {

constexpr float kTouchSwayScale = 0.02f;  // on-screen axes move far more than a mouse's
// The follow rate that a held breath eases towards. At 0.05 and a 0.02 s frame, only 0.001 of the
// gap to the sway target is closed per frame, so the view almost stands still.
constexpr float kHeldBreathEasing = 0.05f;

// Speed is in radians per second and amount is the peak, set per axis: speed 2 repeats about every
// 3.14 s. An axis with zero speed or zero amount stays at 0.
Vector3 SineWave(float t, const Vector3& speed, const Vector3& amount, float scale = 1.0f) {
    return {std::sin(t * speed.x) * amount.x * scale, std::sin(t * speed.y) * amount.y * scale,
            std::sin(t * speed.z) * amount.z * scale};
}

// Exact comparison with no tolerance, so even a tiny configured kick counts as a kick.
bool IsZero(const Vector3& v) {
    return v == Vector3(0.0f);
}

}  // namespace

void MotionController::Awake() {
    // The hip pose is whatever the transform holds at this moment. It must be read before the
    // first Compose, which overwrites the transform.
    m_hipPosition = transform().localPosition();
    m_hipEuler = transform().localEulerAngles();
    m_basePosition = m_hipPosition;
    m_baseEuler = m_hipEuler;
    // Holding the breath lowers m_breathSwaySmoothSpeed itself, so the configured value is kept
    // here to restore it from.
    m_breathSwaySmoothSpeedOriginal = m_breathSwaySmoothSpeed;
    using S = SniperAndBallisticsSystem;
    ListenWhileEnabled(PlayerMovementController::EPlayerStateChanged,
                       &MotionController::OnPlayerStateChanged);
    ListenWhileEnabled(S::EBulletTimeStarted, &MotionController::OnBulletTimeStarted);
    ListenWhileEnabled(S::EBulletTimeEnded, &MotionController::OnBulletTimeEnded);
    // Renderers are gathered only if hiding is enabled by now; switching the flag on later leaves
    // this list empty.
    if (!m_hideRenderersOnAim) return;
    for (auto* r : gameObject().GetComponentsInChildren<engine::render::Renderer>(true))
        m_meshRenderers.emplace_back(r);
}

void MotionController::Update() {
    Bob();
    Sway();
    BreathSway();
    Compose();
}

void MotionController::Bob() {
    if (!m_bobbingEnabled) return;
    const float dt = engine::Time::deltaTime();
    const float t = engine::Time::time();
    switch (m_playerState) {
        case PlayerMotionState::Idling:
        case PlayerMotionState::OnAir:
            m_bobSmoothed = math::Lerp(m_bobSmoothed, Vector3(0.0f), dt * m_resetSpeed);
            break;
        case PlayerMotionState::Walking:
            // The phase comes from the global clock, not from the start of the step, so a change
            // between walking and running can make the target jump. The SmoothDamp below spreads
            // that jump over several frames.
            m_finalBob = SineWave(t, m_walkBobSpeed, m_walkBobAmount);
            break;
        case PlayerMotionState::Running:
            m_finalBob = SineWave(t, m_runBobSpeed, m_runBobAmount);
            break;
    }
    m_bobSmoothed = math::SmoothDamp(m_bobSmoothed, m_finalBob, m_bobVelocity, m_bobDamping, dt);
}

void MotionController::Sway() {
    if (!m_swayEnabled) return;
    // Brings touch axes down to mouse scale: an on-screen reading of 50 becomes 1.
    const float scale = rig::MobileControls() ? kTouchSwayScale : 1.0f;
    const engine::Vector2 k(rig::Axis("Horizontal") * scale, rig::Axis("Vertical") * scale);
    const engine::Vector2 m(rig::Axis("Mouse X") * scale, rig::Axis("Mouse Y") * scale);
    const Vector3& K = m_keyboardSway;
    const Vector3& M = m_mouseSway;
    // Forward keys and vertical mouse motion drive x, sideways input drives y, and z takes mouse
    // minus keyboard, so the two roll in opposite directions. With k = (1, 0), K = (0, 1, 2) and a
    // still mouse, the target is (0, 1, -2).
    m_targetKeyMouseSway = {k.y * K.x + m.y * M.x, k.x * K.y + m.x * M.y, m.x * M.z - k.x * K.z};
    m_keyMouseSwaySmoothed =
        math::SmoothDamp(m_keyMouseSwaySmoothed, m_targetKeyMouseSway, m_keyMouseSwayVelocity,
                         m_swaySmooth, engine::Time::deltaTime());
}

void MotionController::BreathSway() {
    if (!m_breathSwayEnabled) return;
    const float dt = engine::Time::deltaTime();
    // When switched off, the leftover offset runs back to zero instead of snapping, and breath
    // input is not read.
    if (!m_breathSwayActive) {
        if (!IsZero(m_targetBreathSwaySmoothed))
            m_targetBreathSwaySmoothed =
                math::MoveTowards(m_targetBreathSwaySmoothed, Vector3(0.0f), dt * m_resetSpeed);
        return;
    }
    // The multiplier widens the sway without changing its rhythm.
    m_targetBreathSway =
        SineWave(engine::Time::time(), m_breathSwaySpeed, m_breathSwayAmount, m_breathMultiplier);
    const bool pressed = engine::Input::GetKeyDown(engine::KeyCode::LeftShift) ||
                         sdk::TouchControls::GetButtonDown(kHoldBreathButton);
    const bool released = engine::Input::GetKeyUp(engine::KeyCode::LeftShift) ||
                          sdk::TouchControls::GetButtonUp(kHoldBreathButton);
    // Tells whether the multiplier may recover this frame. It turns false only while the breath is
    // still held after the timer check.
    bool catchBreath = true;
    if (pressed) {
        m_holdingBreath = true;
        if (m_breathSource && m_breathInSFX) m_breathSource->PlayOneShot(m_breathInSFX);
    }
    // Tested after the press, so if both arrive in one frame the release wins and the breath is
    // not held.
    if (released) {
        m_holdingBreath = false;
        m_breathHoldTimer = 0.0f;
    } else if (m_holdingBreath) {
        m_breathHoldTimer += dt;
        // Out of breath: the sway becomes three times as wide, then shrinks back to normal at
        // m_catchBreathSpeed. At 0.5 per second that takes (3 - 1) / 0.5 = 4 s. A key that is
        // still down does not resume the hold; it takes a new press.
        if (m_breathHoldTimer > m_breathMaxHoldTime) {
            m_holdingBreath = false;
            m_breathHoldTimer = 0.0f;
            m_breathMultiplier = 3.0f;
            m_breathSwaySmoothSpeed = m_breathSwaySmoothSpeedOriginal;
        }
        m_breathSwaySmoothSpeed = math::MoveTowards(m_breathSwaySmoothSpeed, kHeldBreathEasing,
                                                    dt * m_breathStabilizeSpeed);
        catchBreath = !m_holdingBreath;
    }
    if (catchBreath && m_breathMultiplier > 1.0f)
        m_breathMultiplier = math::MoveTowards(m_breathMultiplier, 1.0f, dt * m_catchBreathSpeed);
    m_targetBreathSwaySmoothed =
        math::Lerp(m_targetBreathSwaySmoothed, m_targetBreathSway, dt * m_breathSwaySmoothSpeed);
}

// Rebuilds the pose from the base every frame, so offsets do not pile up, and any other write to
// this local transform is lost. Only recoil shifts the position; bob, sway and breath are pure
// rotation, summed as Euler angles.
void MotionController::Compose() {
    transform().SetLocalPosition(m_basePosition + m_recoilFinalPosition);
    transform().SetLocalRotation(math::Euler(m_baseEuler + m_bobSmoothed + m_keyMouseSwaySmoothed +
                                             m_targetBreathSwaySmoothed + m_recoilFinalEuler));
}

void MotionController::Recoil() {
    if (!m_recoilEnabled) return;
    // A shot during an earlier recoil replaces it; two routines would otherwise fight over the
    // same offsets.
    StopRoutine(m_recoilRoutine);
    m_recoilRoutine = StartRoutine(RecoilRoutine(true));
}

// Runs one leg of the kick. The inward leg goes to a randomised target and then starts the second
// leg, for which both targets stay zero, so the offsets return to rest.
engine::Routine MotionController::RecoilRoutine(bool inwards) {
    const bool positionKick = !IsZero(m_positionRecoil);
    const bool angleKick = !IsZero(m_rotationRecoil);
    Vector3 positionTarget(0.0f);
    Vector3 angleTarget(0.0f);
    // One random draw scales the whole vector, so the kick varies in strength but keeps its
    // direction. A factor of 0.2 gives 0.8 to 1.2 times the setting, so 10 lands between 8 and 12.
    if (inwards && positionKick)
        positionTarget =
            m_positionRecoil * (1.0f + engine::Random::Range(-m_positionRandomizationFactor,
                                                             m_positionRandomizationFactor));
    if (inwards && angleKick)
        angleTarget =
            m_rotationRecoil * (1.0f + engine::Random::Range(-m_rotationRandomizationFactor,
                                                             m_rotationRandomizationFactor));
    // Starts from the current offsets, not from zero, so rapid fire carries on from where the
    // weapon is.
    const Vector3 positionStart = m_recoilFinalPosition;
    const Vector3 angleStart = m_recoilFinalEuler;
    float i = 0.0f;
    float j = 0.0f;
    // Position and angle have their own durations, and the loop lasts until the slower one is
    // done. The faster one keeps passing factors above 1 meanwhile, so this relies on math::Lerp
    // holding at its target. Both durations must be above zero, as they are divisors.
    while ((positionKick && i < 1.0f) || (angleKick && j < 1.0f)) {
        const float dt = engine::Time::deltaTime();
        if (positionKick) {
            i += dt / m_positionDuration;
            m_recoilFinalPosition = math::Lerp(positionStart, positionTarget, i);
        }
        if (angleKick) {
            j += dt / m_rotationDuration;
            m_recoilFinalEuler = math::Lerp(angleStart, angleTarget, j);
        }
        co_await engine::NextFrame{};
    }
    // The handle now refers to the return leg, so the next Recoil stops whichever leg is running.
    if (inwards) m_recoilRoutine = StartRoutine(RecoilRoutine(false));
}

// Switching on starts with a fresh breath: a widened sway or half-used hold from the last aim is
// dropped, and a key already down must be pressed again. Switching off only sets the flag and
// leaves the fading to BreathSway.
void MotionController::BreathSwayActivation(bool activate) {
    m_breathSwayActive = activate;
    if (!activate) return;
    m_breathSwaySmoothSpeed = m_breathSwaySmoothSpeedOriginal;
    m_breathHoldTimer = 0.0f;
    m_breathMultiplier = 1.0f;
    m_holdingBreath = false;
}

void MotionController::ToAimPosition() {
    // The only pose that can end with the renderers hidden; the hip and run poses always pass
    // false.
    StartPoseChange(m_hideRenderersOnAim, m_aimedPosition, m_aimedRotation, m_toAimDuration);
}

void MotionController::ToHipPosition() {
    StartPoseChange(false, m_hipPosition, m_hipEuler, m_toHipDuration);
}

void MotionController::ToRunPosition() {
    StartPoseChange(false, m_runningPosition, m_runningRotation, m_toRunDuration);
}

void MotionController::StartPoseChange(bool hiding, const Vector3& position, const Vector3& euler,
                                       float duration) {
    if (!m_positionerEnabled) return;
    // Only one routine may write the base pose. The new one starts from wherever the old one
    // stopped, so a change of mind halfway does not jump.
    StopRoutine(m_changePositionRoutine);
    m_changePositionRoutine = StartRoutine(ChangePosition(hiding, position, euler, duration));
}

// The target pose is taken by value because a reference parameter would stay a reference in the
// coroutine frame, and the target could then change midway.
engine::Routine MotionController::ChangePosition(bool hiding, Vector3 position, Vector3 euler,
                                                 float duration) {
    const Vector3 startPosition = m_basePosition;
    const Vector3 startEuler = m_baseEuler;
    // Shown before the move and hidden only after it, so the weapon is visible in motion both
    // ways. Stopping the routine early also skips the hiding at the end.
    if (!hiding) HideRenderers(false);
    float i = 0.0f;
    while (i < 1.0f) {
        // The last step usually overshoots: 0.25 s with 0.1 s frames gives 0.4, 0.8, 1.2. Angles
        // are blended per component, so 350 to 10 sweeps back through 180; keep the poses' angles
        // within the same turn.
        i += engine::Time::deltaTime() / duration;
        m_basePosition = math::Lerp(startPosition, position, i);
        m_baseEuler = math::Lerp(startEuler, euler, i);
        co_await engine::NextFrame{};
    }
    if (hiding) HideRenderers(true);
}

void MotionController::HideRenderers(bool hide) {
    // Acts only on a change of the stored flag, so it will not correct renderers that other code
    // has switched in the meantime.
    if (hide == m_renderersHidden) return;
    for (auto* list : {&m_meshRenderers, &m_skinRenderers})
        for (auto& renderer : *list)
            if (renderer) renderer->SetEnabled(!hide);
    m_renderersHidden = hide;
}

void MotionController::OnPlayerStateChanged(PlayerMotionState state) {
    m_playerState = state;
}

void MotionController::OnBulletTimeStarted(engine::Ref<engine::Transform>,
                                           engine::Ref<engine::Transform>,
                                           std::vector<BulletPointPtr>&, float) {
    if (!m_renderersHidden || !m_enableRenderersBackOnBulletTime) return;
    // Records that the renderers were shown only for bullet time, so that the end handler hides
    // them again and leaves them alone otherwise.
    m_wasRenderersHidden = true;
    HideRenderers(false);
}

void MotionController::OnBulletTimeEnded() {
    if (!m_wasRenderersHidden || !m_enableRenderersBackOnBulletTime) return;
    HideRenderers(true);
    // Cleared so that a later bullet time that began with visible renderers does not end by hiding
    // them.
    m_wasRenderersHidden = false;
}

// Exposes the settings only. The hip pose has no entry because Awake reads it from the transform,
// and timers, velocities and smoothed offsets are run-time state.
LONGSHOT_REGISTER_TYPE(MotionController) {
    using M = MotionController;
    type.Base<engine::Component>();
    type.Field("m_bobbingEnabled", &M::m_bobbingEnabled);
    type.Field("m_bobDamping", &M::m_bobDamping);
    type.Field("m_walkBobAmount", &M::m_walkBobAmount);
    type.Field("m_walkBobSpeed", &M::m_walkBobSpeed);
    type.Field("m_runBobAmount", &M::m_runBobAmount);
    type.Field("m_runBobSpeed", &M::m_runBobSpeed);
    type.Field("m_resetSpeed", &M::m_resetSpeed);
    type.Field("m_swayEnabled", &M::m_swayEnabled);
    type.Field("m_keyboardSway", &M::m_keyboardSway);
    type.Field("m_mouseSway", &M::m_mouseSway);
    type.Field("m_swaySmooth", &M::m_swaySmooth);
    type.Field("m_recoilEnabled", &M::m_recoilEnabled);
    type.Field("m_positionRecoil", &M::m_positionRecoil);
    type.Field("m_positionRandomizationFactor", &M::m_positionRandomizationFactor);
    type.Field("m_positionDuration", &M::m_positionDuration);
    type.Field("m_rotationRecoil", &M::m_rotationRecoil);
    type.Field("m_rotationRandomizationFactor", &M::m_rotationRandomizationFactor);
    type.Field("m_rotationDuration", &M::m_rotationDuration);
    type.Field("m_breathSwayEnabled", &M::m_breathSwayEnabled);
    type.Field("m_breathSource", &M::m_breathSource);
    type.Field("m_breathInSFX", &M::m_breathInSFX);
    type.Field("m_breathSwayAmount", &M::m_breathSwayAmount);
    type.Field("m_breathSwaySpeed", &M::m_breathSwaySpeed);
    type.Field("m_breathStabilizeSpeed", &M::m_breathStabilizeSpeed);
    type.Field("m_breathMaxHoldTime", &M::m_breathMaxHoldTime);
    type.Field("m_catchBreathSpeed", &M::m_catchBreathSpeed);
    // Both a setting and a live value: BreathSway changes it during play, so read the copy made in
    // Awake for the configured speed.
    type.Field("m_breathSwaySmoothSpeed", &M::m_breathSwaySmoothSpeed);
    type.Field("m_positionerEnabled", &M::m_positionerEnabled);
    type.Field("m_aimedPosition", &M::m_aimedPosition);
    type.Field("m_aimedRotation", &M::m_aimedRotation);
    type.Field("m_runningPosition", &M::m_runningPosition);
    type.Field("m_runningRotation", &M::m_runningRotation);
    type.Field("m_toAimDuration", &M::m_toAimDuration);
    type.Field("m_toRunDuration", &M::m_toRunDuration);
    type.Field("m_toHipDuration", &M::m_toHipDuration);
    type.Field("m_hideRenderersOnAim", &M::m_hideRenderersOnAim);
    type.Field("m_enableRenderersBackOnBulletTime", &M::m_enableRenderersBackOnBulletTime);
}

}  // namespace game
