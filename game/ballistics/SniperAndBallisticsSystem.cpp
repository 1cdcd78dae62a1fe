/*
 * Flies each shot as a routine that steps a BulletFlight until it ends, and replays chosen shots
 * in slow motion. A shot that qualifies for bullet time is first flown as a look-ahead that
 * records its path; EndFlight then hands that path to BulletTime if a target was found, or flies
 * the shot again. ActivateBullet has to run before FireBallisticsBullet, which refuses bullets
 * without calculated zero distances. The replay moves a model along the recorded points on
 * unscaled time and raises the hit events point by point. Its flags tie the parts together: new
 * shots are dropped while it runs, a skip is polled, and OnDestroy restores time if it was cut
 * short.
 */
#include "game/ballistics/SniperAndBallisticsSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/LineRenderer.h"
#include "game/ballistics/BulletFlight.h"
#include "game/bullettime/BulletTimeTarget.h"
#include "game/bullettime/BulletTimeUtility.h"

namespace game {

using engine::Transform;
using engine::Vector3;
using PointHitType = BulletPoint::PointHitType;

namespace {

constexpr float kReplaySpeed = 360.0f;         // metres per real second at virtual scale 1
constexpr float kPathFinishedDistance = 1.0f;  // metres from the target

void PlaceModel(const engine::Ref<Transform>& model, const Vector3& position) {
    if (model) model->SetPosition(position);
}

// Real time at this frame, as the engine's real-time waits count it.
double FrameRealtime() {
    const engine::TimeState& t = engine::Engine::Current().time();
    return t.frameRealtime - t.startRealtime;
}

// A zero vector has no heading to look along, so the model keeps its last rotation.
void TurnModel(const engine::Ref<Transform>& model, const Vector3& direction) {
    if (model && direction != Vector3(0.0f))
        model->SetRotation(engine::math::LookRotation(direction));
}

}  // namespace

void SniperAndBallisticsSystem::Awake() {
    Singleton::Awake();
    if (m_environmentProperties) {
        // The pointer is replaced here, so a caller that fetched the environment before Awake
        // still holds the asset and will not see later changes.
        m_environmentProperties = std::make_shared<EnvironmentProperties>(*m_environmentProperties);
    } else {
        engine::Log::Error(
            "SniperAndBallisticsSystem has no environment properties; bullets fly "
            "in the default environment.");
        // The fallback keeps m_environmentProperties non-null after Awake; its defaults are -9.81
        // gravity, 101.325 pressure, 25 degrees and no wind.
        m_environmentProperties = std::make_shared<EnvironmentProperties>();
    }
    if (m_zeroDistances.empty())
        engine::Log::Error(
            "SniperAndBallisticsSystem has no zero distances; shots fly on the bore "
            "line.");
}

void SniperAndBallisticsSystem::OnDestroy() {
    // Outside the slowed part of a replay the time scale belongs to others, so it must not be
    // overwritten here.
    if (!m_bulletTimeSlowsWorld) return;
    m_bulletTimeSlowsWorld = false;
    BulletTimeUtility::ResetActualTimescale();
    // Set last, so that the scale saved when the replay began is the one that stays.
    engine::Time::SetTimeScale(m_timeScaleBeforeBulletTime);
}

// Only raises a flag. BulletTime polls it in its movement loop and in both waits, so the replay
// still ends through its normal steps.
void SniperAndBallisticsSystem::SkipBulletTime() {
    if (m_isBulletTimeRunning) m_skipBulletTime = true;
}

float SniperAndBallisticsSystem::CurrentZeroDistance() const {
    if (m_zeroDistances.empty()) return 0.0f;
    // The index is not checked here; the two cycle methods keep it between 0 and the last entry,
    // and any other code that writes it must do the same.
    return m_zeroDistances[static_cast<size_t>(m_currentZeroDistanceIndex)];
}

void SniperAndBallisticsSystem::CycleZeroDistanceUp() {
    ++m_currentZeroDistanceIndex;
    const int last = static_cast<int>(m_zeroDistances.size()) - 1;
    // With three distances last is 2: stepping up from 2 gives 3, which is put back to 2 with no
    // event. With an empty list last is -1, and std::max keeps the index at 0 rather than -1.
    if (m_currentZeroDistanceIndex >= last + 1) {
        m_currentZeroDistanceIndex = std::max(last, 0);
        return;
    }
    EZeroDistanceChanged();
}

void SniperAndBallisticsSystem::CycleZeroDistanceDown() {
    --m_currentZeroDistanceIndex;
    // Stepping down from 0 gives -1, which is put back to 0 without an event, so listeners hear
    // only of real changes.
    if (m_currentZeroDistanceIndex < 0) {
        m_currentZeroDistanceIndex = 0;
        return;
    }
    EZeroDistanceChanged();
}

void SniperAndBallisticsSystem::ActivateBullet(
    const std::shared_ptr<BulletProperties>& properties) {
    if (!properties) return;
    for (const float distance : m_zeroDistances)
        properties->CalculateTrajectoryForDistance(distance, engine::math::Forward, 0.0f, false);
    // Set even when there are no zero distances, so such a bullet can still be fired. It comes
    // before the event, so listeners see a bullet that is ready.
    properties->m_zeroCalculated = true;
    // The scope refreshes its drop marks for the newly activated bullet.
    EBulletActivated(properties);
}

void SniperAndBallisticsSystem::FireBallisticsBullet(
    const std::shared_ptr<BulletProperties>& properties, Transform* bulletTimeTransform,
    Transform* bulletTimeBullet) {
    // BulletTime keeps its state in members of this object, so a second replay would overwrite the
    // first; shots fired meanwhile are dropped without a log entry.
    if (m_isBulletTimeRunning) return;
    if (!properties || !properties->m_zeroCalculated) {
        engine::Log::Error(
            "The bullet properties being fired have no zero distances calculated. Calculate the "
            "zero distances on the bullet properties object first, preferably when the firing "
            "component is created (ActivateBullet).");
        return;
    }
    if (!m_fireTransform) {
        engine::Log::Error("SniperAndBallisticsSystem has no fire transform; the shot is dropped.");
        return;
    }
    const bool lookAhead = ShotQualifiesForBulletTime(bulletTimeBullet);
    StartRoutine(FireBulletRoutine(properties, bulletTimeTransform, bulletTimeBullet, lookAhead));
}

bool SniperAndBallisticsSystem::ShotQualifiesForBulletTime(
    const Transform* bulletTimeBullet) const {
    // The random draw stands last, so shots ruled out by the other conditions use up no random
    // number. With draws spread over 0 to 1, a chance of 0.25 needs a value above 0.75, about one
    // shot in four. Without a listener for the start event there is no replay at all.
    return bulletTimeBullet && m_bulletTimeEnabled && EBulletTimeStarted.HasListeners() &&
           engine::Random::value() > 1.0f - m_btChance;
}

// The arguments are taken by value because the routine outlives the call that started it; the
// transforms become Refs since they may be destroyed while it is suspended.
engine::Routine SniperAndBallisticsSystem::FireBulletRoutine(
    std::shared_ptr<BulletProperties> properties, engine::Ref<Transform> bulletTimeTransform,
    engine::Ref<Transform> bulletTimeBullet, bool checkForBulletTime) {
    BulletFlight flight(*this, std::move(properties), bulletTimeTransform, bulletTimeBullet,
                        checkForBulletTime);
    while (flight.BeginStep()) {
        flight.Advance();
        // PaceStep works on a reference to the local flight, which stays valid only because this
        // routine is suspended until PaceStep is done.
        if (flight.NeedsPacing()) co_await PaceStep(flight);
        // Leaving here or through BeginStep both lead to EndFlight, which puts the tracer away and
        // decides on a replay.
        if (!flight.FinishStep()) break;
    }
    EndFlight(flight);
}

engine::Routine SniperAndBallisticsSystem::PaceStep(BulletFlight& flight) {
    if (!flight.useTracers) {
        co_await engine::WaitSeconds{flight.stepTime};
        co_return;
    }
    // The tracer crosses the step over the frames the step lasts.
    flight.timer = 0.0f;
    // With a step of 0.01 s and frames of 0.004 s, the fraction runs 0.4, 0.8, 1.2, so the step
    // takes three frames. Time past the end of the step is not carried over, because the timer
    // restarts at zero.
    while (flight.timer < flight.stepTime) {
        flight.timer += engine::Time::deltaTime();
        // Fetched anew each frame, since the tracer can disappear while the routine is suspended.
        if (engine::GameObject* tracer = flight.tracerTransform.get())
            tracer->transform().SetPosition(engine::math::Lerp(
                flight.rOrigin, flight.targetPosition, flight.timer / flight.stepTime));
        co_await engine::NextFrame{};
    }
}

void SniperAndBallisticsSystem::EndFlight(BulletFlight& flight) {
    // Deactivating the tracer is what returns it to its pool.
    if (flight.useTracers && flight.tracerTransform) flight.tracerTransform->SetActive(false);
    if (m_enableInGameTrajectoryDebug && !flight.checkForBulletTime && flight.trajectoryRenderer)
        StartRoutine(DisableTrajectoryLine(flight.trajectoryRenderer));
    // The second flight passes false for checkForBulletTime, so it cannot come back to this branch
    // and repeat without end.
    if (flight.checkForBulletTime) {
        if (flight.foundTarget) {
            StartRoutine(BulletTime(flight.bulletPoints, flight.properties,
                                    flight.bulletTimeFireTransform, flight.bulletTimeBullet,
                                    &flight.foundTarget->transform()));
        } else {
            // Nothing to replay: fly the shot again for real, with its own random draws.
            StartRoutine(FireBulletRoutine(flight.properties, flight.bulletTimeFireTransform,
                                           flight.bulletTimeBullet, false));
        }
    }
    // BulletTime took its own copy of the list by value, so clearing this one leaves the replay's
    // points alive.
    flight.bulletPoints.clear();
}

engine::Routine SniperAndBallisticsSystem::DisableTrajectoryLine(
    engine::Ref<engine::GameObject> line) {
    co_await engine::WaitSeconds{m_trajectoryRendererDisableAfter};
    if (!line) co_return;
    // The line goes back to its pool, so its points are removed first; otherwise the next user
    // could briefly show the old path.
    if (auto* renderer = line->GetComponent<engine::render::LineRenderer>())
        renderer->SetPositionCount(0);
    line->SetActive(false);
}

// Plays a recorded path in three stages: move the model through the points, wait and restore the
// world's speed, then wait again and end. The path must hold at least one point, as the first is
// read without a check.
engine::Routine SniperAndBallisticsSystem::BulletTime(
    std::vector<BulletPointPtr> bulletPath, std::shared_ptr<BulletProperties> /*properties*/,
    engine::Ref<Transform> bulletTimeFireTransform, engine::Ref<Transform> bulletTransform,
    engine::Ref<Transform> hitTarget) {
    m_isBulletTimeRunning = true;
    m_skipBulletTime = false;
    // Must be read before the slow-down changes it; OnDestroy needs the earlier value.
    m_timeScaleBeforeBulletTime = engine::Time::timeScale();
    m_bulletTimeSlowsWorld = true;
    BulletTimeUtility::SetActualTimescale(BT_GENERALTIMESCALE);
    if (bulletTransform) bulletTransform->gameObject().SetActive(true);
    // A target met in the very first step leaves a path of one point.
    if (bulletPath.size() > 1)
        TurnModel(bulletTransform, bulletPath[1]->m_origin - bulletPath[0]->m_origin);
    // The first segment's end is computed from its origin, so the whole segment shifts with it.
    // The points are shared pointers, so other holders see the new origin too.
    if (bulletTimeFireTransform) bulletPath[0]->m_origin = bulletTimeFireTransform->position();
    PlaceModel(bulletTransform, bulletPath[0]->m_origin);

    Vector3 targetPosition = hitTarget ? hitTarget->position() : bulletPath.back()->m_endPoint;
    if (EBulletTimeStarted.HasListeners())
        EBulletTimeStarted(bulletTransform, hitTarget, bulletPath,
                           glm::distance(targetPosition, bulletPath[0]->m_origin));
    // Listeners of the start event may have moved the target or changed the path, so the position
    // and distance are taken again.
    if (hitTarget) targetPosition = hitTarget->position();
    const float totalDistance = glm::distance(targetPosition, bulletPath[0]->m_origin);
    bool firstIteration = true;
    bool pathFinished = false;

    for (size_t i = 0; i < bulletPath.size(); ++i) {
        const BulletPointPtr point = bulletPath[i];
        const Vector3 start = point->m_origin;
        // The segment is origin plus direction, so m_direction has to carry the full length of the
        // segment and not be a unit vector.
        const Vector3 end = start + point->m_direction;
        // A 3.6 m segment gives 3.6 / 360 = 0.01 s; a virtual scale of 0.1 stretches that to 0.1
        // s.
        const float duration = glm::length(end - start) / kReplaySpeed;
        TurnModel(bulletTransform, point->m_direction);
        Vector3 modelPosition = end;
        // No frame is awaited on this path, so all remaining points run through at once, yet their
        // hit events are still raised in order below.
        if (m_skipBulletTime) {
            PlaceModel(bulletTransform, end);
        } else if (BulletTimeSkipPoint) {
            PlaceModel(bulletTransform, end);
            EBulletTimeUpdated(glm::distance(bulletPath[0]->m_origin, end), totalDistance);
        } else {
            float j = 0.0f;
            // Unscaled time is used because the world itself is slowed. With a 0.016 s frame, a
            // duration of 0.01 s and a virtual scale of 0.1, j grows by 0.16 per frame and passes
            // 1 on the seventh advance.
            while (j < 1.0f && !m_skipBulletTime) {
                if (firstIteration)
                    firstIteration = false;  // the first frame shows the model at its start
                else
                    j += engine::Time::unscaledDeltaTime() / duration * BulletTimeVirtualTimescale;
                modelPosition = engine::math::Lerp(start, end, j);
                PlaceModel(bulletTransform, modelPosition);
                EBulletTimeUpdated(glm::distance(bulletPath[0]->m_origin, modelPosition),
                                   totalDistance);
                co_await engine::NextFrame{};
            }
            // After a skip in mid-segment, the distance test below must use the segment's end, not
            // the place where the model stopped.
            if (m_skipBulletTime) modelPosition = end;
        }
        // The target can move during the replay; if it is gone, its last known position is kept.
        if (hitTarget) targetPosition = hitTarget->position();
        // Tested once per point, at its end, and raised at most once per replay.
        if (!pathFinished && glm::distance(modelPosition, targetPosition) < kPathFinishedDistance) {
            pathFinished = true;
            EBulletTimePathFinished();
        }
        CheckForHitEvents(point);
    }

    if (bulletTransform) bulletTransform->gameObject().SetActive(false);
    if (!m_skipBulletTime)
        co_await engine::WaitUntil{RealtimePassedOrSkipped(BulletTimeWaitBeforeResettingTimescale)};
    // A game frozen behind a popup (paused mid-replay) stays frozen: the popup lets it run.
    const bool frozen = engine::Time::timeScale() == 0;
    // The frozen state is read before this call because the reset replaces the time scale; the
    // zero is then put back.
    BulletTimeUtility::ResetActualTimescale();
    if (frozen) engine::Time::SetTimeScale(0);
    // Cleared only after the reset, so a scene change up to this point still lets OnDestroy
    // restore time.
    m_bulletTimeSlowsWorld = false;
    if (!m_skipBulletTime)
        co_await engine::WaitUntil{RealtimePassedOrSkipped(BulletTimeWaitBeforeEnding)};
    m_skipBulletTime = false;
    EBulletTimeEnded();
    BulletTimeUtility::ResetVirtualTimescale();
    // Cleared last, so listeners of the end event still find the replay running and a shot fired
    // from such a handler is dropped.
    m_isBulletTimeRunning = false;
}

// The deadline is fixed when the predicate is made: at 12.5 s with a wait of 1 s it turns true at
// 13.5 s, or earlier on a skip.
std::function<bool()> SniperAndBallisticsSystem::RealtimePassedOrSkipped(float seconds) const {
    const double until = FrameRealtime() + seconds;
    return [this, until] { return m_skipBulletTime || FrameRealtime() >= until; };
}

// Raises the event for the kind of hit first and EAnyHit after it; a point without a hit raises
// neither.
void SniperAndBallisticsSystem::CheckForHitEvents(const BulletPointPtr& point) {
    switch (point->m_hitType) {
        case PointHitType::None:
            return;
        case PointHitType::Normal:
            ENormalHit(point);
            break;
        case PointHitType::PenetrationIn:
            EPenetrationInHit(point);
            break;
        case PointHitType::PenetrationOut:
            EPenetrationOutHit(point);
            break;
        case PointHitType::Ricochet:
            ERicochetHit(point);
            break;
    }
    EAnyHit(point);
}

BulletPointPtr SniperAndBallisticsSystem::CreateNewBulletPoint(
    const engine::RaycastHit* hit, PointHitType hitType, const Vector3& origin,
    const Vector3& hitPoint, const Vector3& velocity, const Vector3& direction, float kineticEnergy,
    float travelTime, bool isPointAfterTargetHit) {
    auto point = std::make_shared<BulletPoint>();
    point->m_hitType = hitType;
    point->m_origin = origin;
    point->m_endPoint = hitPoint;
    // Without a hit the transform and normal keep their defaults, while the end point still comes
    // from hitPoint.
    if (hit) {
        point->m_hitTransform = hit->transform;
        point->m_hitNormal = hit->normal;
    }
    point->m_direction = direction;
    point->m_velocity = velocity;
    point->m_kineticEnergy = kineticEnergy;
    point->m_travelTime = travelTime;
    point->m_isPointAfterTargetHit = isPointAfterTargetHit;
    return point;
}

// Handlers left by listeners of an earlier run (one added with += and never taken away).
LONGSHOT_STATIC_RESET(SniperAndBallisticsSystem) {
    using S = SniperAndBallisticsSystem;
    // The five hit events share one type and can be looped over. A new static event has to be
    // added to this block, or its handlers survive into the next run.
    for (auto* e : {&S::ENormalHit, &S::EPenetrationInHit, &S::EPenetrationOutHit, &S::ERicochetHit,
                    &S::EAnyHit})
        e->Clear();
    S::EBulletTimeStarted.Clear();
    S::EBulletTimeUpdated.Clear();
    S::EBulletTimePathFinished.Clear();
    S::EBulletTimeEnded.Clear();
    S::EBulletActivated.Clear();
    S::EZeroDistanceChanged.Clear();
}

LONGSHOT_REGISTER_TYPE(SniperAndBallisticsSystem) {
    using S = SniperAndBallisticsSystem;
    type.Base<engine::Component>();
    // The member is inherited, so its pointer type names the base class; the value type is
    // therefore spelled out.
    type.Field<bool>("m_dontDestroyOnLoad", &S::m_dontDestroyOnLoad);
    type.Field("BulletTimeVirtualTimescale", &S::BulletTimeVirtualTimescale);
    type.Field("BulletTimeWaitBeforeResettingTimescale",
               &S::BulletTimeWaitBeforeResettingTimescale);
    type.Field("BulletTimeWaitBeforeEnding", &S::BulletTimeWaitBeforeEnding);
    type.Field("BulletTimeSkipPoint", &S::BulletTimeSkipPoint);
    type.Field("m_zeroDistances", &S::m_zeroDistances);
    type.Field("m_rayMask", &S::m_rayMask);
    type.Field("m_environmentProperties", &S::m_environmentProperties);
    type.Field("m_fireTransform", &S::m_fireTransform);
    type.Field("m_bulletTimeEnabled", &S::m_bulletTimeEnabled);
    type.Field("m_btChance", &S::m_btChance);
    type.Field("m_btMinDistance", &S::m_btMinDistance);
    type.Field("m_tracersEnabled", &S::m_tracersEnabled);
    type.Field("m_tracerPooler", &S::m_tracerPooler);
    type.Field("m_tracerChance", &S::m_tracerChance);
    type.Field("m_enableTracerAfterTime", &S::m_enableTracerAfterTime);
    type.Field("m_drawBulletTrajectory", &S::m_drawBulletTrajectory);
    type.Field("m_drawHits", &S::m_drawHits);
    type.Field("m_debugRaysDuration", &S::m_debugRaysDuration);
    type.Field("m_enableInGameTrajectoryDebug", &S::m_enableInGameTrajectoryDebug);
    type.Field("m_trajectoryRendererDisableAfter", &S::m_trajectoryRendererDisableAfter);
    type.Field("m_trajectoryRendererPooler", &S::m_trajectoryRendererPooler);
    type.Operation("CycleZeroDistanceUp", &S::CycleZeroDistanceUp);
    type.Operation("CycleZeroDistanceDown", &S::CycleZeroDistanceDown);
}

}  // namespace game
