#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/ballistics/BulletPoint.h"
#include "game/ballistics/BulletProperties.h"
#include "game/ballistics/EnvironmentProperties.h"
#include "game/ballistics/MeasurementUnits.h"
#include "game/ballistics/ObjectPooler.h"
#include "game/ballistics/Singleton.h"

namespace engine {
struct RaycastHit;
}

namespace game {

class BulletFlight;

// Fires bullets from the fire transform and flies them in 0.01 s steps against the scene's
// colliders; owns the zero distances, the bullet-time settings and the flight environment.
class SniperAndBallisticsSystem : public Singleton<SniperAndBallisticsSystem> {
public:
    using MeasurementUnits = game::MeasurementUnits;

    using BulletHitEvent = engine::Event<const BulletPointPtr&>;
    // The transforms are Refs: listeners keep them for the whole replay, across frames.
    using BulletTimeStartEvent =
        engine::Event<engine::Ref<engine::Transform> /*bullet*/,
                      engine::Ref<engine::Transform> /*hitTarget*/,
                      std::vector<BulletPointPtr>& /*bulletPath*/, float /*totalDistance*/>;
    using BulletTimeUpdateEvent =
        engine::Event<float /*distanceTravelled*/, float /*totalDistance*/>;
    using BulletTimeEndEvent = engine::Event<>;
    using BulletPropertiesEvent = engine::Event<const std::shared_ptr<BulletProperties>&>;
    using ZeroDistanceEvent = engine::Event<>;

    static constexpr int MAX_ITERATION_AFTERBTIMETARGET = 5;
    static constexpr float BT_GENERALTIMESCALE = 0.01f;

    static inline BulletHitEvent ENormalHit;
    static inline BulletHitEvent EPenetrationInHit;
    static inline BulletHitEvent EPenetrationOutHit;
    static inline BulletHitEvent ERicochetHit;
    static inline BulletHitEvent EAnyHit;
    static inline BulletTimeStartEvent EBulletTimeStarted;
    static inline BulletTimeUpdateEvent EBulletTimeUpdated;
    static inline BulletTimeEndEvent EBulletTimePathFinished;
    static inline BulletTimeEndEvent EBulletTimeEnded;
    static inline BulletPropertiesEvent EBulletActivated;
    static inline ZeroDistanceEvent EZeroDistanceChanged;

    void Awake() override;
    // A replay cut short by a scene change gives the world its speed and physics step back.
    void OnDestroy() override;

    void FireBallisticsBullet(const std::shared_ptr<BulletProperties>& properties,
                              engine::Transform* bulletTimeTransform,
                              engine::Transform* bulletTimeBullet);
    void ActivateBullet(const std::shared_ptr<BulletProperties>& properties);
    void CycleZeroDistanceUp();
    void CycleZeroDistanceDown();
    float CurrentZeroDistance() const;

    // The bullet-time replay of a look-ahead's path; `properties` is not used.
    engine::Routine BulletTime(std::vector<BulletPointPtr> bulletPath,
                               std::shared_ptr<BulletProperties> properties,
                               engine::Ref<engine::Transform> bulletTimeFireTransform,
                               engine::Ref<engine::Transform> bulletTransform,
                               engine::Ref<engine::Transform> hitTarget);

    // Asks a running replay to jump to its end: the rest of its hits are raised in order and
    // time is restored at once, as at the end of a replay.
    void SkipBulletTime();

    static void CheckForHitEvents(const BulletPointPtr& point);
    static BulletPointPtr CreateNewBulletPoint(
        const engine::RaycastHit* hit, BulletPoint::PointHitType hitType,
        const engine::Vector3& origin, const engine::Vector3& hitPoint,
        const engine::Vector3& velocity, const engine::Vector3& direction, float kineticEnergy,
        float travelTime, bool isPointAfterTargetHit);

    bool BulletTimeRunning() const { return m_isBulletTimeRunning; }
    // From the slow-down until the replay gives the world its speed back.
    bool BulletTimeSlowsWorld() const { return m_bulletTimeSlowsWorld; }
    bool UseInGameTrajectory() const { return m_enableInGameTrajectoryDebug; }
    void SetUseInGameTrajectory(bool use) { m_enableInGameTrajectoryDebug = use; }
    bool UseTracers() const { return m_tracersEnabled; }
    void SetUseTracers(bool use) { m_tracersEnabled = use; }
    bool UseBulletTime() const { return m_bulletTimeEnabled; }
    void SetUseBulletTime(bool use) { m_bulletTimeEnabled = use; }
    float BulletTimeChance() const { return m_btChance; }
    void SetBulletTimeChance(float chance) { m_btChance = chance; }
    engine::Transform* FireTransform() const { return m_fireTransform.get(); }
    void SetFireTransform(engine::Transform* fire) { m_fireTransform = fire; }
    EnvironmentProperties* GlobalEnvironmentProperties() const {
        return m_environmentProperties.get();
    }

    float BulletTimeVirtualTimescale = 1.0f;
    float BulletTimeWaitBeforeResettingTimescale = 1.0f;
    float BulletTimeWaitBeforeEnding = 1.0f;
    bool BulletTimeSkipPoint = false;
    std::vector<float> m_zeroDistances;
    engine::LayerMask m_rayMask;
    std::shared_ptr<EnvironmentProperties> m_environmentProperties;
    engine::Ref<engine::Transform> m_fireTransform;
    bool m_bulletTimeEnabled = false;
    float m_btChance = 1.0f;
    float m_btMinDistance = 90.0f;
    bool m_tracersEnabled = true;
    engine::Ref<ObjectPooler> m_tracerPooler;
    float m_tracerChance = 1.0f;
    float m_enableTracerAfterTime = 0.1f;
    bool m_drawBulletTrajectory = true;
    bool m_drawHits = true;
    float m_debugRaysDuration = 10.0f;
    bool m_enableInGameTrajectoryDebug = false;
    float m_trajectoryRendererDisableAfter = 5.0f;
    engine::Ref<ObjectPooler> m_trajectoryRendererPooler;
    bool m_isBulletTimeRunning = false;
    int m_currentZeroDistanceIndex = 0;

private:
    bool m_bulletTimeSlowsWorld = false;  // from the slow-down until the time scale is back
    bool m_skipBulletTime = false;
    float m_timeScaleBeforeBulletTime = 1.0f;

    friend class BulletFlight;

    engine::Routine FireBulletRoutine(std::shared_ptr<BulletProperties> properties,
                                      engine::Ref<engine::Transform> bulletTimeTransform,
                                      engine::Ref<engine::Transform> bulletTimeBullet,
                                      bool checkForBulletTime);
    engine::Routine PaceStep(BulletFlight& flight);
    // A real-time wait that a skip cuts short.
    std::function<bool()> RealtimePassedOrSkipped(float seconds) const;
    void EndFlight(BulletFlight& flight);
    engine::Routine DisableTrajectoryLine(engine::Ref<engine::GameObject> line);
    bool ShotQualifiesForBulletTime(const engine::Transform* bulletTimeBullet) const;
};

}  // namespace game
