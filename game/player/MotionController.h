/*
 * Declares the motion layer that PlayerWeaponController drives through two references, one for the
 * weapon and one for the camera. Poses, recoil and breath sway are requested by plain calls, while
 * Update runs with the frame. Changes that last longer are routines, and their handles are kept as
 * fields beside the values they concern. Tuning values and running state sit together in the same
 * object, so each instance moves independently of the other.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/ballistics/BulletPoint.h"
#include "game/player/PlayerMotionState.h"

namespace engine {
// Naming these types is enough here, because the fields hold them only through shared_ptr and Ref.
// Code that calls into them has to include their full headers.
class AudioClip;
class AudioSource;
namespace render {
class Renderer;
}
}  // namespace engine

namespace game {

// Procedural motion of one transform of the rig on top of its authored pose: pose changes
// (hip, aimed, running), step bob, movement and look sway, breath sway and recoil.
class MotionController : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    // PlayerWeaponController::Fire calls this once per shot on both the weapon's and the camera's
    // controller, so each can answer the same shot with its own recoil values.
    void Recoil();
    // PlayerWeaponController::AimInput calls this on the camera's controller, with true as aim
    // begins and false as it is released.
    void BreathSwayActivation(bool activate);
    void ToAimPosition();
    // Requested both when aim is released and when a run ends, so the pose left behind may be the
    // aimed or the running one.
    void ToHipPosition();
    // A run that starts while aiming requests this with no ToHipPosition in between, so the change
    // has to work from the aimed pose as well.
    void ToRunPosition();
    void OnPlayerStateChanged(PlayerMotionState state);
    // The path arrives as a non-const reference, so a change made to it here would reach the
    // caller's vector.
    void OnBulletTimeStarted(engine::Ref<engine::Transform> bullet,
                             engine::Ref<engine::Transform> hitTarget,
                             std::vector<BulletPointPtr>& bulletPath, float totalDistance);
    void OnBulletTimeEnded();
    void HideRenderers(bool hide);

    bool m_bobbingEnabled = true;
    float m_bobDamping = 0.1f;
    engine::Vector3 m_walkBobAmount{0.3f, 0.6f, 0.0f};
    engine::Vector3 m_walkBobSpeed{16.0f, 8.0f, 0.0f};
    engine::Vector3 m_runBobAmount{0.4f, 0.8f, 0.4f};
    engine::Vector3 m_runBobSpeed{16.0f, 9.0f, 9.0f};
    float m_resetSpeed = 6.0f;
    engine::Vector3 m_finalBob{0.0f};
    engine::Vector3 m_bobVelocity{0.0f};
    engine::Vector3 m_bobSmoothed{0.0f};
    PlayerMotionState m_playerState = PlayerMotionState::Idling;
    bool m_swayEnabled = true;
    engine::Vector3 m_keyboardSway{0.0f};
    engine::Vector3 m_mouseSway{0.0f};
    float m_swaySmooth = 0.02f;
    engine::Vector3 m_targetKeyMouseSway{0.0f};
    engine::Vector3 m_keyMouseSwaySmoothed{0.0f};
    engine::Vector3 m_keyMouseSwayVelocity{0.0f};
    bool m_recoilEnabled = true;
    engine::Vector3 m_positionRecoil{0.0f};
    float m_positionRandomizationFactor = 0.0f;
    float m_positionDuration = 0.5f;
    engine::Vector3 m_rotationRecoil{0.0f};
    float m_rotationRandomizationFactor = 0.0f;
    float m_rotationDuration = 0.5f;
    engine::Vector3 m_recoilFinalEuler{0.0f};
    engine::RoutineHandle m_recoilRoutine;
    engine::Vector3 m_recoilFinalPosition{0.0f};
    bool m_breathSwayEnabled = true;
    engine::Ref<engine::AudioSource> m_breathSource;
    std::shared_ptr<engine::AudioClip> m_breathInSFX;
    engine::Vector3 m_breathSwayAmount{0.0f};
    engine::Vector3 m_breathSwaySpeed{0.0f};
    float m_breathStabilizeSpeed = 2.0f;
    float m_breathMaxHoldTime = 3.0f;
    float m_catchBreathSpeed = 3.0f;
    float m_breathSwaySmoothSpeed = 1.0f;
    bool m_breathSwayActive = false;
    engine::Vector3 m_targetBreathSway{0.0f};
    engine::Vector3 m_targetBreathSwaySmoothed{0.0f};
    float m_breathSwaySmoothSpeedOriginal = 1.0f;
    // Left Shift is also the sprint key in PlayerMovementController. Pressing it on the ground
    // while moving faster than the threshold therefore starts a run, and PlayerWeaponController
    // then drops the aim.
    bool m_holdingBreath = false;
    float m_breathHoldTimer = 0.0f;
    float m_breathMultiplier = 1.0f;
    bool m_positionerEnabled = true;
    engine::Vector3 m_aimedPosition{0.0f};
    engine::Vector3 m_aimedRotation{0.0f};
    engine::Vector3 m_runningPosition{0.0f};
    engine::Vector3 m_runningRotation{0.0f};
    float m_toAimDuration = 0.25f;
    float m_toRunDuration = 0.25f;
    float m_toHipDuration = 0.25f;
    bool m_hideRenderersOnAim = false;
    bool m_enableRenderersBackOnBulletTime = false;
    engine::RoutineHandle m_changePositionRoutine;
    engine::Vector3 m_hipPosition{0.0f};
    engine::Vector3 m_hipEuler{0.0f};
    engine::Vector3 m_basePosition{0.0f};
    engine::Vector3 m_baseEuler{0.0f};
    std::vector<engine::Ref<engine::render::Renderer>> m_meshRenderers;
    std::vector<engine::Ref<engine::render::Renderer>> m_skinRenderers;
    bool m_renderersHidden = false;
    bool m_wasRenderersHidden = false;

    // The on-screen button that holds the breath while aiming (the keyboard's is Left Shift).
    static constexpr const char* kHoldBreathButton = "HoldBreath";

private:
    void Bob();
    void Sway();
    void BreathSway();
    void Compose();
    engine::Routine RecoilRoutine(bool inwards);
    // The vectors are taken by value because a routine can outlive the call that made it and needs
    // its own copies. StartPoseChange is an ordinary call and can take references.
    engine::Routine ChangePosition(bool hiding, engine::Vector3 position, engine::Vector3 euler,
                                   float duration);
    void StartPoseChange(bool hiding, const engine::Vector3& position, const engine::Vector3& euler,
                         float duration);
};

}  // namespace game
