/*
 * Turns look input into yaw on the player's body and pitch on the camera. LateUpdate adds input to
 * the target angles in m_inputs, smooths toward them and lets Apply write the result as offsets
 * from the rotations that Capture stored. SetYawPitch bypasses the smoothing to face a given
 * direction. Separately, hit events keep the origin, direction and end point of the latest
 * flight's first contact.
 */
#include "game/player/PlayerCameraController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/player/DynamicScopeSystem.h"
#include "game/player/PlayerSettings.h"
#include "game/player/RigInput.h"

namespace game {

namespace math = engine::math;

void PlayerCameraController::Awake() {
    ListenWhileEnabled(PlayerSettings::ESettingsChanged, &PlayerCameraController::ReadSettings);
    ListenWhileEnabled(SniperAndBallisticsSystem::EAnyHit, &PlayerCameraController::OnAnyHit);
}

// The first contact of each flight: the later ones of that flight (an exit, a ricochet) were fired
// the same way.
void PlayerCameraController::OnAnyHit(const BulletPointPtr& point) {
    if (!point) return;
    if (landed_ && landed_->origin == point->m_fireOrigin &&
        landed_->direction == point->m_fireDirection)
        return;
    landed_ = Landing{point->m_fireOrigin, point->m_fireDirection, point->m_endPoint};
}

void PlayerCameraController::OnEnable() {
    engine::ViewAim::Register(*this);
    // The saved keys are read from the start step on: creation may run before the store opens.
    if (started_) ReadSettings();
}

void PlayerCameraController::OnDisable() {
    engine::ViewAim::Unregister(*this);
}

void PlayerCameraController::ReadSettings() {
    lookFactor_ = PlayerSettings::LookSensitivity();
}

void PlayerCameraController::Start() {
    ReadSettings();
    Capture();
}

// The pose at this moment becomes zero for both look angles, so Apply must not run earlier. The
// body's rotation is taken in world space, the camera's in local space.
void PlayerCameraController::Capture() {
    m_thisTransform = &transform();
    m_cameraInitialRot = transform().localRotation();
    if (m_playerTransform) m_playerInitialRot = m_playerTransform->rotation();
    started_ = true;
}

void PlayerCameraController::LateUpdate() {
    const float f = DynamicScopeSystem::ScopeSensitivityMultiplier();
    const float user = lookFactor_;
    m_input = {rig::Axis("Mouse X"), rig::Axis("Mouse Y")};
    if (SniperAndBallisticsSystem* system = SniperAndBallisticsSystem::instance()) {
        // Input during bullet time is dropped, while the smoothing below still runs and lets the
        // view settle.
        if (!system->BulletTimeRunning()) {
            m_inputs.x += m_input.x * m_sensitivity.x * f * user;
            // Subtracted because a positive angle about the right axis tips the view down.
            m_inputs.y -= m_input.y * m_sensitivity.y * f * user;
        }
    } else {
        m_inputs.x += m_input.x * m_sensitivity.x * user;
        m_inputs.y -= m_input.y * m_sensitivity.y * user;
    }
    const float dt = engine::Time::deltaTime();
    m_smoothedX = math::SmoothDamp(m_smoothedX, m_inputs.x, m_refX, m_smooth.x, dt);
    m_smoothedY = math::SmoothDamp(m_smoothedY, m_inputs.y, m_refY, m_smooth.y, dt);
    // Stops input piling up beyond the limit: with an upper limit of 60, a target of 75 is held at
    // 60, so reversed input acts at once.
    m_inputs.y = math::Clamp(m_inputs.y, yLimits.x, yLimits.y);
    if (xLimit) m_inputs.x = math::Clamp(m_inputs.x, xLimits.x, xLimits.y);
    Apply();
}

void PlayerCameraController::Apply() {
    if (m_playerTransform)
        m_playerTransform->SetRotation(m_playerInitialRot * math::AngleAxis(m_smoothedX, math::Up));
    transform().SetLocalRotation(m_cameraInitialRot * math::AngleAxis(m_smoothedY, math::Right));
}

engine::Vector3 PlayerCameraController::eyePosition() const {
    return transform().position();
}

// Converts a world yaw and an upward-positive pitch into look offsets. With a base yaw of 0 and a
// current offset of 350, a yaw of 10 becomes 370, a turn of 20 degrees. With a base pitch of 5, a
// pitch of 20 becomes -15, if the limits allow it.
void PlayerCameraController::SetYawPitch(float yawDegrees, float pitchDegrees) {
    // A call before Start would otherwise work from base rotations not yet taken.
    if (!started_) Capture();
    // Yaw and pitch of the view with no look offset applied.
    const engine::Vector3 bodyForward = m_playerInitialRot * math::Forward;
    const float baseYaw = std::atan2(bodyForward.x, bodyForward.z) * math::Rad2Deg;
    const engine::Vector3 cameraForward = m_cameraInitialRot * math::Forward;
    const float basePitch =
        std::atan2(cameraForward.y, std::hypot(cameraForward.x, cameraForward.z)) * math::Rad2Deg;
    // The nearest turn to the current yaw, so the body does not spin round.
    const float yaw = m_inputs.x + math::DeltaAngle(m_inputs.x, yawDegrees - baseYaw);
    const float pitch = math::Clamp(basePitch - pitchDegrees, yLimits.x, yLimits.y);
    m_inputs = {xLimit ? math::Clamp(yaw, xLimits.x, xLimits.y) : yaw, pitch};
    // Matching the smoothed angles to the targets and clearing the velocities makes the turn
    // immediate; leftover velocity would carry the view off the new aim in the next LateUpdate.
    m_smoothedX = m_inputs.x;
    m_smoothedY = m_inputs.y;
    m_refX = 0.0f;
    m_refY = 0.0f;
    Apply();
}

LONGSHOT_REGISTER_TYPE(PlayerCameraController) {
    using P = PlayerCameraController;
    type.Base<engine::Component>();
    type.Field("m_playerTransform", &P::m_playerTransform);
    type.Field("m_sensitivity", &P::m_sensitivity);
    type.Field("m_smooth", &P::m_smooth);
    type.Field("xLimit", &P::xLimit);
    type.Field("xLimits", &P::xLimits);
    type.Field("yLimits", &P::yLimits);
}

}  // namespace game
