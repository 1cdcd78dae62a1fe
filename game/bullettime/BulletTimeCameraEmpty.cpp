/*
 * Ties a fixed camera to the replay events of the ballistics system. Awake switches the camera off
 * and subscribes four handlers; the start handler stores the replay's objects, passes the two
 * waiting times to the system and switches the camera on, and the end handler undoes the storing
 * and the switching. The update and path-finished handlers do nothing.
 */
#include "game/bullettime/BulletTimeCameraEmpty.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"

namespace game {

using S = SniperAndBallisticsSystem;

void BulletTimeCameraEmpty::Awake() {
    if (m_camera) m_cameraTransform = &m_camera->transform();
    SetCameraEnabled(false);
    ListenWhileEnabled(S::EBulletTimeStarted, &BulletTimeCameraEmpty::OnBulletTimeStarted);
    ListenWhileEnabled(S::EBulletTimeUpdated, &BulletTimeCameraEmpty::OnBulletTimeUpdated);
    ListenWhileEnabled(S::EBulletTimePathFinished,
                       &BulletTimeCameraEmpty::OnBulletTimePathFinished);
    ListenWhileEnabled(S::EBulletTimeEnded, &BulletTimeCameraEmpty::OnBulletTimeEnded);
}

void BulletTimeCameraEmpty::OnBulletTimeStarted(engine::Ref<engine::Transform> bullet,
                                                engine::Ref<engine::Transform> hitTarget,
                                                std::vector<BulletPointPtr>& path,
                                                float /*totalDistance*/) {
    m_bullet = bullet;
    m_hitTarget = hitTarget;
    // Copies the list, so later additions or removals in the caller's vector do not show up here.
    m_bulletPath = path;
    // Written at each start, so changed waiting times apply from the next replay. Without a system
    // they are skipped, but the camera still comes on.
    if (S* system = S::instance()) {
        system->BulletTimeWaitBeforeResettingTimescale = m_timeToWaitBeforeResettingTimescale;
        system->BulletTimeWaitBeforeEnding = m_timeToWaitBeforeEnding;
    }
    SetCameraEnabled(true);
}

void BulletTimeCameraEmpty::OnBulletTimeUpdated(float /*distanceTravelled*/,
                                                float /*totalDistance*/) {}

void BulletTimeCameraEmpty::OnBulletTimePathFinished() {}

void BulletTimeCameraEmpty::OnBulletTimeEnded() {
    m_bullet = nullptr;
    m_hitTarget = nullptr;
    m_bulletPath.clear();
    SetCameraEnabled(false);
}

void BulletTimeCameraEmpty::SetCameraEnabled(bool enabled) {
    if (m_camera) m_camera->SetEnabled(enabled);
}

// Only the three settings are registered; the transforms and path are filled in at run time.
LONGSHOT_REGISTER_TYPE(BulletTimeCameraEmpty) {
    using C = BulletTimeCameraEmpty;
    type.Base<engine::Component>();
    type.Field("m_camera", &C::m_camera);
    type.Field("m_timeToWaitBeforeResettingTimescale", &C::m_timeToWaitBeforeResettingTimescale);
    type.Field("m_timeToWaitBeforeEnding", &C::m_timeToWaitBeforeEnding);
}

}  // namespace game
