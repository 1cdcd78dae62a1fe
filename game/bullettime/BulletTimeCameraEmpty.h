#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ballistics/BulletPoint.h"

namespace game {

// A bullet-time camera without camera work: it switches its camera on for the replay and off
// after it, and sets how long the replay lingers; where the camera is stays the scene's affair.
class BulletTimeCameraEmpty : public engine::Component {
public:
    void Awake() override;

    void OnBulletTimeStarted(engine::Ref<engine::Transform> bullet,
                             engine::Ref<engine::Transform> hitTarget,
                             std::vector<BulletPointPtr>& path, float totalDistance);
    void OnBulletTimeUpdated(float distanceTravelled, float totalDistance);
    void OnBulletTimePathFinished();
    void OnBulletTimeEnded();

    engine::Ref<engine::render::Camera> m_camera;
    float m_timeToWaitBeforeResettingTimescale = 1.0f;
    float m_timeToWaitBeforeEnding = 1.0f;

    engine::Ref<engine::Transform> m_bullet;
    engine::Ref<engine::Transform> m_hitTarget;
    engine::Ref<engine::Transform> m_cameraTransform;
    std::vector<BulletPointPtr> m_bulletPath;

private:
    void SetCameraEnabled(bool enabled);
};

}  // namespace game
