#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/ViewAim.h"
#include "game/ballistics/BulletPoint.h"

namespace game {

// First-person look: yaw turns the player body about world up, pitch turns the camera about
// its local x axis, both smoothed and limited. It is also the view a script's look_at aims.
class PlayerCameraController : public engine::Component, public engine::ViewAim {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

    engine::Vector3 eyePosition() const override;
    void SetYawPitch(float yawDegrees, float pitchDegrees) override;
    std::optional<Landing> lastShotLanded() const override { return landed_; }

    engine::Ref<engine::Transform> m_playerTransform;
    engine::Vector2 m_sensitivity{0.3f, 0.3f};
    engine::Vector2 m_smooth{0.03f, 0.03f};
    bool xLimit = false;
    engine::Vector2 xLimits{-80.0f, 80.0f};
    engine::Vector2 yLimits{-80.0f, 80.0f};
    float m_refX = 0.0f;
    float m_refY = 0.0f;
    float m_smoothedX = 0.0f;
    float m_smoothedY = 0.0f;
    engine::Vector2 m_inputs{0.0f};
    engine::Quaternion m_cameraInitialRot = engine::math::Identity();
    engine::Quaternion m_playerInitialRot = engine::math::Identity();
    engine::Ref<engine::Transform> m_thisTransform;
    engine::Vector2 m_input{0.0f};

private:
    void Capture();
    void ReadSettings();
    void Apply();
    void OnAnyHit(const BulletPointPtr& point);
    bool started_ = false;
    std::optional<Landing> landed_;
    float lookFactor_ = 1.0f;  // the player's saved look speed
};

}  // namespace game
