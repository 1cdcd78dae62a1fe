/*
 * Declares the player body's mover with its tuning, its running state and a static channel for the
 * motion state. Because the event and PlayerState() are static, other components follow the player
 * without a reference to it, and all instances would share one state.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/player/PlayerMotionState.h"

namespace engine {
class AudioClip;
class AudioSource;
class CharacterController;
}  // namespace engine

namespace game {

// Walks, sprints and jumps the player body with its character mover, plays footsteps and
// publishes the motion state.
class PlayerMovementController : public engine::Component {
public:
    static inline PlayerStateActions EPlayerStateChanged;
    static PlayerMotionState PlayerState() { return s_motionState; }

    void Awake() override;
    void Start() override;
    void Update() override;

    float m_movementVelocityThreshold = 1.0f;
    float m_walkSpeedFwd = 4.0f;
    float m_walkSpeedBwd = 2.0f;
    float m_walkSpeedHr = 3.0f;
    float m_runSpeedFwd = 12.0f;
    float m_runSpeedBwd = 8.0f;
    float m_runSpeedHr = 11.0f;
    // The smoothing time given to SmoothDamp; larger values make speed changes slower.
    float m_accelerationSmooth = 0.5f;
    float m_jumpHeight = 5.0f;
    // Must stay negative: it pulls downwards and the jump formula takes a root that depends on its
    // sign.
    float m_gravity = -25.0f;
    std::vector<std::shared_ptr<engine::AudioClip>> m_footstepSFX;
    // Seconds between footsteps, so a smaller value means quicker steps.
    float m_footstepsRate = 0.5f;
    float m_footstepsRunRate = 0.3f;
    engine::Ref<engine::AudioSource> m_footstepSource;
    engine::Ref<engine::CharacterController> m_cc;
    float m_jumpVelocity = 0.0f;
    bool m_isGrounded = false;
    bool m_isWalking = false;
    bool m_isRunning = false;
    float m_usedSpeed = 4.0f;
    // SmoothDamp's own rate of change, carried from frame to frame; nothing else should write it.
    float m_accelerationVelocity = 0.0f;
    bool m_sprintInput = false;
    float m_velocityMagnitude = 0.0f;
    float m_lastFootstep = 0.0f;
    engine::Vector2 m_movementInput{0.0f};

    static inline PlayerMotionState s_motionState = PlayerMotionState::Idling;

    // The target speed for an input, from the signs of its components.
    float TargetSpeed(const engine::Vector2& input, bool sprint) const;

private:
    void ReadInputs();
    void UpdateMotionState();
    void PlayFootsteps();
    void Move();
};

}  // namespace game
