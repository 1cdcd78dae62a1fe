/*
 * Films the bullet-time replay with a camera that runs through the stages of one selected effect.
 * The ballistics system's events drive it: the start event picks the effect and launches
 * StartStage, progress events test whether the next stage is due, and the end event stops the
 * routines and resets the state. StartStage and the interpolation routines only write the
 * m_current fields; Update turns the camera from them and LateUpdate places it. Camera motion runs
 * on unscaled time, so slowing the world does not slow the camera. Awake must have run before a
 * replay starts, since it subscribes to the events.
 */
#include "game/bullettime/BulletTimeCameraDefault.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/bullettime/BulletTimeUtility.h"

using Stage = game::BulletTimeCameraDefault::CameraEffectStage;

LONGSHOT_ENUM_NAMES(
    Stage::TriggerNextMethod, {"Duration", Stage::TriggerNextMethod::Duration},
    {"BulletTravelDistance", Stage::TriggerNextMethod::BulletTravelDistance},
    {"DistanceToBulletBiggerThan", Stage::TriggerNextMethod::DistanceToBulletBiggerThan},
    {"DistanceToBulletSmallerThan", Stage::TriggerNextMethod::DistanceToBulletSmallerThan},
    {"DistanceToTargetSmallerThan", Stage::TriggerNextMethod::DistanceToTargetSmallerThan},
    {"BulletPathPercentage", Stage::TriggerNextMethod::BulletPathPercentage},
    {"WhenTargetIsHit", Stage::TriggerNextMethod::WhenTargetIsHit});
LONGSHOT_ENUM_NAMES(Stage::PositionType, {"OnBullet", Stage::PositionType::OnBullet},
                    {"OnTarget", Stage::PositionType::OnTarget},
                    {"OnPath", Stage::PositionType::OnPath});

namespace game {

using engine::Time;
using engine::Vector3;
using S = SniperAndBallisticsSystem;
using Method = Stage::TriggerNextMethod;
using Position = Stage::PositionType;

namespace {

constexpr float kConnectedMinDistance = 99.0f;  // metres; shorter shots keep the authored scale
constexpr float kConnectedReference = 100.0f;   // metres at which the authored scale holds
// Shake strength at the start, as a multiple of the authored amount. It falls in a straight line
// to 0, so halfway through the shake it is 0.75.
constexpr float kShakeStartFade = 1.5f;
constexpr float kShakeSettleSpeed = 3.0f;  // degrees per real second back to rest

// Each flagged axis gets its own draw, so the axes flip independently of one another; an unflagged
// axis keeps its sign.
Vector3 FlipSigns(Vector3 v, bool x, bool y, bool z) {
    if (x) v.x *= BulletTimeUtility::GetRandomNegation();
    if (y) v.y *= BulletTimeUtility::GetRandomNegation();
    if (z) v.z *= BulletTimeUtility::GetRandomNegation();
    return v;
}

}  // namespace

// The quoted names are the keys under which stage data is read, so changing one cuts off existing
// effect files even though the code still compiles.
void BulletTimeCameraDefault::CameraEffectStage::Describe(engine::FieldTable<Stage>& t) {
    t.Field("m_name", &Stage::m_name);
    t.Field("m_enabled", &Stage::m_enabled);
    t.Field("m_playAudio", &Stage::m_playAudio);
    t.Field("m_inClip", &Stage::m_inClip);
    t.Field("m_outClip", &Stage::m_outClip);
    t.Field("m_triggerNextMethod", &Stage::m_triggerNextMethod);
    t.Field("m_triggerNextDuration", &Stage::m_triggerNextDuration);
    t.Field("m_triggerNextDistance", &Stage::m_triggerNextDistance);
    t.Field("m_triggerNextBulletPathPercent", &Stage::m_triggerNextBulletPathPercent);
    t.Field("m_timescaleConnectedToHitDistance", &Stage::m_timescaleConnectedToHitDistance);
    t.Field("m_startTimescale", &Stage::m_startTimescale);
    t.Field("m_endTimescale", &Stage::m_endTimescale);
    t.Field("m_interpolateTimescale", &Stage::m_interpolateTimescale);
    t.Field("m_timescaleDuration", &Stage::m_timescaleDuration);
    t.Field("m_timescaleCurve", &Stage::m_timescaleCurve);
    t.Field("m_continueFromPrevious", &Stage::m_continueFromPrevious);
    t.Field("m_positionType", &Stage::m_positionType);
    t.Field("m_pathPercent", &Stage::m_pathPercent);
    t.Field("m_startPosition", &Stage::m_startPosition);
    t.Field("m_endPosition", &Stage::m_endPosition);
    t.Field("m_randomizeStartPosition", &Stage::m_randomizeStartPosition);
    t.Field("m_randomizeStartDirectionX", &Stage::m_randomizeStartDirectionX);
    t.Field("m_randomizeStartDirectionY", &Stage::m_randomizeStartDirectionY);
    t.Field("m_randomizeStartDirectionZ", &Stage::m_randomizeStartDirectionZ);
    t.Field("m_minStartPosition", &Stage::m_minStartPosition);
    t.Field("m_maxStartPosition", &Stage::m_maxStartPosition);
    t.Field("m_randomizeEndPosition", &Stage::m_randomizeEndPosition);
    t.Field("m_randomizeEndDirectionX", &Stage::m_randomizeEndDirectionX);
    t.Field("m_randomizeEndDirectionY", &Stage::m_randomizeEndDirectionY);
    t.Field("m_randomizeEndDirectionZ", &Stage::m_randomizeEndDirectionZ);
    t.Field("m_minEndPosition", &Stage::m_minEndPosition);
    t.Field("m_maxEndPosition", &Stage::m_maxEndPosition);
    t.Field("m_interpolatePosition", &Stage::m_interpolatePosition);
    t.Field("m_positionCurve", &Stage::m_positionCurve);
    t.Field("m_positionDuration", &Stage::m_positionDuration);
    t.Field("m_lookAtBullet", &Stage::m_lookAtBullet);
    t.Field("m_startLookSpeed", &Stage::m_startLookSpeed);
    t.Field("m_endLookSpeed", &Stage::m_endLookSpeed);
    t.Field("m_lookSpeedDuration", &Stage::m_lookSpeedDuration);
    t.Field("m_interpolateLookSpeed", &Stage::m_interpolateLookSpeed);
    t.Field("m_lookSpeedCurve", &Stage::m_lookSpeedCurve);
    t.Field("m_lookAtOffset", &Stage::m_lookAtOffset);
    t.Field("m_interpolateZTilt", &Stage::m_interpolateZTilt);
    t.Field("m_startZTilt", &Stage::m_startZTilt);
    t.Field("m_zTiltSpeed", &Stage::m_zTiltSpeed);
    t.Field("m_endZTilt", &Stage::m_endZTilt);
    t.Field("m_zTiltDuration", &Stage::m_zTiltDuration);
    t.Field("m_zTiltCurve", &Stage::m_zTiltCurve);
    t.Field("m_shakeEnabled", &Stage::m_shakeEnabled);
    t.Field("m_shakeAmount", &Stage::m_shakeAmount);
    t.Field("m_shakeSpeed", &Stage::m_shakeSpeed);
    t.Field("m_shakeDuration", &Stage::m_shakeDuration);
    t.Field("m_foldout", &Stage::m_foldout);
}

// The stage list is nested here through m_stages, which lets one effect file carry a complete
// sequence.
void BulletTimeCameraDefault::CameraEffect::Describe(engine::FieldTable<CameraEffect>& t) {
    t.Field("m_name", &CameraEffect::m_name);
    t.Field("m_enabled", &CameraEffect::m_enabled);
    t.Field("m_startPathPercentage", &CameraEffect::m_startPathPercentage);
    t.Field("m_timeToResetTimescale", &CameraEffect::m_timeToResetTimescale);
    t.Field("m_timeToEndAfterReset", &CameraEffect::m_timeToEndAfterReset);
    t.Field("m_stages", &CameraEffect::m_stages);
    t.Field("m_foldout", &CameraEffect::m_foldout);
    t.Field("m_previousName", &CameraEffect::m_previousName);
}

void BulletTimeCameraDefault::Awake() {
    m_camera = GetComponent<engine::render::Camera>();
    m_cameraTransform = &transform();
    // Disabled effects are removed for good, so indices count only the remaining ones. With A, B
    // and C authored and B disabled, index 1 is C from here on.
    std::erase_if(m_cameraEffects, [](const CameraEffect& e) { return !e.m_enabled; });
    if (!m_audioSource) m_audioSource = GetComponent<engine::AudioSource>();
    ListenWhileEnabled(S::EBulletTimeStarted, &BulletTimeCameraDefault::BulletTimeStarted);
    ListenWhileEnabled(S::EBulletTimeUpdated, &BulletTimeCameraDefault::BulletTimeUpdated);
    ListenWhileEnabled(S::EBulletTimePathFinished,
                       &BulletTimeCameraDefault::BulletTimePathFinished);
    ListenWhileEnabled(S::EBulletTimeEnded, &BulletTimeCameraDefault::BulletTimeEnded);
}

// The search runs from the back, so when two effects share a name the later one is chosen. An
// unknown name is logged and leaves the selection as it was.
void BulletTimeCameraDefault::ChangeSelectedEffect(const std::string& name) {
    for (int i = CameraEffectsCount() - 1; i >= 0; --i) {
        if (m_cameraEffects[static_cast<size_t>(i)].m_name == name) {
            m_selectedEffect = i;
            return;
        }
    }
    engine::Log::Error("Can not find the camera effect with the name " + name);
}

// An index outside the list is logged and leaves the selection as it was, so this method cannot be
// used to select nothing.
void BulletTimeCameraDefault::ChangeSelectedEffect(int index) {
    if (index >= 0 && index < CameraEffectsCount()) {
        m_selectedEffect = index;
        return;
    }
    engine::Log::Error("Camera effect with the index " + std::to_string(index) +
                       " does not exists.");
}

// A bad index is logged and gives an empty name instead of failing.
std::string BulletTimeCameraDefault::GetEffectName(int index) const {
    if (index >= 0 && index < CameraEffectsCount())
        return m_cameraEffects[static_cast<size_t>(index)].m_name;
    engine::Log::Error("Camera effect with the index " + std::to_string(index) +
                       " does not exists.");
    return "";
}

void BulletTimeCameraDefault::BulletTimeStarted(engine::Ref<engine::Transform> bullet,
                                                engine::Ref<engine::Transform> hitTarget,
                                                std::vector<BulletPointPtr>& path,
                                                float totalDistance) {
    // With no effects the camera stays out of the replay: it is not switched on and a tap does not
    // skip.
    if (m_cameraEffects.empty()) return;
    m_bullet = bullet;
    m_hitTarget = hitTarget;
    m_currentHitDistance = totalDistance;
    m_currentPath = path;
    // A value of 0 or more marks a replay as running for Update. It is set before the selection is
    // checked, so a tap can skip the replay even if no stage gets started.
    replayStartFrame_ = Time::frameCount();
    SetCameraEnabled(true);
    // The draw overwrites m_selectedEffect, so while randomizing is on a choice made through
    // ChangeSelectedEffect does not survive the next replay.
    if (m_randomizeEffects) m_selectedEffect = engine::Random::Range(0, CameraEffectsCount());
    // An index past the list is treated as no selection rather than read out of bounds.
    if (m_selectedEffect < 0 || m_selectedEffect >= CameraEffectsCount() ||
        m_cameraEffects[static_cast<size_t>(m_selectedEffect)].m_stages.empty()) {
        engine::Log::Warning(
            "Selected effect is either -1 or it doesn't contain any stages. Effect:" +
            std::to_string(m_selectedEffect));
        return;
    }
    const CameraEffect& effect = m_cameraEffects[static_cast<size_t>(m_selectedEffect)];
    S* system = S::instance();
    // The flag stays up until BulletTimeUpdated sees the bullet pass this share of the path. With
    // 0.3 on a 200 m path it is lowered once the bullet is beyond 60 m.
    if (effect.m_startPathPercentage != 0.0f) {
        if (system) system->BulletTimeSkipPoint = true;
        m_currentPathPercent = effect.m_startPathPercentage;
    }
    // The system takes its closing waits from the effect, so they have to be handed over before
    // the replay reaches its end.
    if (system) {
        system->BulletTimeWaitBeforeResettingTimescale = effect.m_timeToResetTimescale;
        system->BulletTimeWaitBeforeEnding = effect.m_timeToEndAfterReset;
    }
    // Seeding this with the first stage's own type means a first stage that continues from the
    // previous one sees no change of reference and does not recompute its offset.
    m_previousPositionType = effect.m_stages.front().m_positionType;
    StartRoutine(StartStage(effect.m_stages[static_cast<size_t>(m_currentStageIndex)]));
}

// Long shots can play faster so that they do not drag. A value of 0.1 at 300 m becomes 0.1 * 300 /
// 100 = 0.3, while at 50 m it stays 0.1. The cap at 1 keeps a scaled value from exceeding normal
// speed: 0.5 at 300 m would otherwise be 1.5.
float BulletTimeCameraDefault::StageTimescale(const Stage& stage, float value) const {
    if (stage.m_timescaleConnectedToHitDistance && m_currentHitDistance > kConnectedMinDistance)
        return std::clamp(value * m_currentHitDistance / kConnectedReference, 0.0f, 1.0f);
    return value;
}

// A randomized stage draws anew on each call, so call this once per stage and keep the result; two
// calls would give two different positions.
Vector3 BulletTimeCameraDefault::StartOffset(const Stage& stage) const {
    if (!stage.m_randomizeStartPosition) return stage.m_startPosition;
    return FlipSigns(
        BulletTimeUtility::GetRandomVector(stage.m_minStartPosition, stage.m_maxStartPosition),
        stage.m_randomizeStartDirectionX, stage.m_randomizeStartDirectionY,
        stage.m_randomizeStartDirectionZ);
}

// StartStage draws this when the interpolation begins, so the destination is fixed for the whole
// move.
Vector3 BulletTimeCameraDefault::EndOffset(const Stage& stage) const {
    if (!stage.m_randomizeEndPosition) return stage.m_endPosition;
    return FlipSigns(
        BulletTimeUtility::GetRandomVector(stage.m_minEndPosition, stage.m_maxEndPosition),
        stage.m_randomizeEndDirectionX, stage.m_randomizeEndDirectionY,
        stage.m_randomizeEndDirectionZ);
}

// Freezes a position and rotation for the camera to refer to, so an OnPath stage stays at its
// place while the bullet flies on. An empty path leaves the earlier values alone.
void BulletTimeCameraDefault::ChoosePathPoint(const Stage& stage) {
    if (m_currentPath.empty()) return;
    const int i = GetIndexOfPathPoint(m_currentPath, stage.m_pathPercent);
    const BulletPoint& point = *m_currentPath[static_cast<size_t>(i)];
    m_currentPathPosition = i == 1 ? point.m_endPoint : point.m_origin;
    // A zero direction has no rotation to look along, so the previous rotation is kept.
    if (point.m_direction != Vector3(0.0f))
        m_currentPathRotation = engine::math::LookRotation(point.m_direction);
}

// Maps a share of the path to an index, counting only points up to the target hit. If the first
// point after the hit is at index 9, k is 8, so 0.5 gives 4 and 1.0 gives 8. The clamp keeps
// shares below 0 or above 1 inside that range. An empty path also gives 0, which is no valid
// index, so callers must check for that first.
int BulletTimeCameraDefault::GetIndexOfPathPoint(const std::vector<BulletPointPtr>& path,
                                                 float percentage) {
    int k = -1;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i]->m_isPointAfterTargetHit) {
            k = static_cast<int>(i) - 1;
            break;
        }
    }
    // Reached when no point is marked as after the hit, or when the very first one is; the whole
    // path then counts.
    if (k < 0) k = static_cast<int>(path.size()) - 1;
    return std::clamp(static_cast<int>(std::floor(k * percentage)), 0, std::max(k, 0));
}

// The anchor that offsets are measured from. A vanished target falls back to the last known bullet
// position, which stays at zero until BulletTimePathFinished records one.
Vector3 BulletTimeCameraDefault::ReferencePosition(Position type) const {
    switch (type) {
        case Position::OnBullet:
            // Once the path is finished the recorded position is used even if the bullet still
            // exists, so later movement of its transform cannot drag the camera along.
            if (m_bulletsPathFinished || !m_bullet) return m_lastKnownBulletPosition;
            return m_bullet->position();
        case Position::OnTarget:
            return m_hitTarget ? m_hitTarget->position() : m_lastKnownBulletPosition;
        case Position::OnPath:
            return m_currentPathPosition;
    }
    return Vector3(0.0f);
}

// Sets up one stage, then waits for or arms the condition that leads to the next. The stage is
// taken by value because the routine is suspended across frames and must not depend on an element
// of the effect list staying in place.
engine::Routine BulletTimeCameraDefault::StartStage(Stage stage) {
    // AvoidObstacles reads the followed object from this copy, and TriggerNextStage reads the
    // closing sound from it.
    m_currentStage = stage;
    if (stage.m_playAudio) PlayClip(stage.m_inClip);

    // The start value is applied at once, so the stage does not open at the previous stage's speed
    // while the interpolation gets going. Both ends go through StageTimescale to be scaled alike.
    const float timescale = StageTimescale(stage, stage.m_startTimescale);
    BulletTimeUtility::SetVirtualTimescale(timescale);
    if (stage.m_interpolateTimescale) {
        StopRoutine(timescaleRoutine_);
        timescaleRoutine_ = StartRoutine(
            InterpolateTimescale(timescale, StageTimescale(stage, stage.m_endTimescale),
                                 stage.m_timescaleDuration, stage.m_timescaleCurve));
    }

    if (stage.m_continueFromPrevious) {
        // A new reference takes the offset that keeps the camera where it is.
        const Vector3 camera = m_cameraTransform ? m_cameraTransform->position() : Vector3(0.0f);
        if (stage.m_positionType != m_previousPositionType) {
            // The path point has to be chosen first, because ReferencePosition returns the stored
            // point for OnPath and would otherwise give the one from an earlier stage.
            if (stage.m_positionType == Position::OnPath) ChoosePathPoint(stage);
            m_currentPositionOffset = camera - ReferencePosition(stage.m_positionType);
        }
        m_currentPositionType = stage.m_positionType;
        m_previousPositionType = stage.m_positionType;
    } else {
        m_currentPositionType = stage.m_positionType;
        m_currentPositionOffset = StartOffset(stage);
        if (stage.m_positionType == Position::OnPath) ChoosePathPoint(stage);
    }

    // A move left over from the previous stage would keep overwriting the offset every frame. When
    // a stage continues on the same reference, the offset stays at the value that move last wrote.
    StopRoutine(positionRoutine_);
    if (stage.m_interpolatePosition) {
        // The move begins at the current offset, whether it was just drawn or carried over, so a
        // continuing stage does not jump.
        positionRoutine_ =
            StartRoutine(InterpolatePosition(m_currentPositionOffset, EndOffset(stage),
                                             stage.m_positionDuration, stage.m_positionCurve));
    }

    m_currentLookSpeed = stage.m_startLookSpeed;
    // If the chosen object does not exist, LookAtTarget does nothing and the camera keeps its
    // rotation.
    m_currentLookTarget = stage.m_lookAtBullet ? m_bullet : m_hitTarget;
    m_currentLookOffset = stage.m_lookAtOffset;
    if (stage.m_interpolateLookSpeed) {
        StopRoutine(lookSpeedRoutine_);
        lookSpeedRoutine_ =
            StartRoutine(InterpolateLookSpeed(stage.m_startLookSpeed, stage.m_endLookSpeed,
                                              stage.m_lookSpeedDuration, stage.m_lookSpeedCurve));
    }

    // This is the tilt to aim for, not the one shown. LookAtTarget eases m_usedZTilt towards it at
    // m_currentZTiltSpeed, which softens the change between stages.
    m_currentZTilt = stage.m_startZTilt;
    m_currentZTiltSpeed = stage.m_zTiltSpeed;
    if (stage.m_interpolateZTilt) {
        StopRoutine(zTiltRoutine_);
        zTiltRoutine_ = StartRoutine(InterpolateZTilt(stage.m_startZTilt, stage.m_endZTilt,
                                                      stage.m_zTiltDuration, stage.m_zTiltCurve));
    }

    // Two shakes at once would both write m_cameraShakeEuler, so the old one is stopped before
    // another may start.
    StopRoutine(shakeRoutine_);
    if (stage.m_shakeEnabled)
        shakeRoutine_ =
            StartRoutine(Shake(stage.m_shakeAmount, stage.m_shakeSpeed, stage.m_shakeDuration));

    // Update and LateUpdate leave the camera's pose alone until the first stage has filled in the
    // fields they read.
    m_updateEnabled = true;
    m_lateUpdateEnabled = true;
    // Waiting out the frame before arming the trigger keeps the new condition from being tested in
    // the frame in which the stage was set up.
    co_await engine::EndOfFrame{};

    switch (stage.m_triggerNextMethod) {
        case Method::Duration:
            // The wait is in real time because a wait in game time would stretch along with the
            // slow motion. This routine then starts the next stage itself, without arming
            // m_checkForNextStage.
            co_await engine::WaitRealtime{stage.m_triggerNextDuration};
            TriggerNextStage();
            break;
        case Method::BulletPathPercentage:
            m_currentTriggerNextMethod = stage.m_triggerNextMethod;
            m_currentTriggerNextPercentage = stage.m_triggerNextBulletPathPercent;
            m_checkForNextStage = true;
            break;
        // Covers the distance methods and WhenTargetIsHit. For the latter the armed check never
        // succeeds; BulletTimePathFinished moves the stage on.
        default:
            m_currentTriggerNextMethod = stage.m_triggerNextMethod;
            m_currentTravelNextDistance = stage.m_triggerNextDistance;
            m_checkForNextStage = true;
            // A mark of -1 means not taken yet. TriggerConditionHolds replaces it on its first
            // test, so the distance counts from this stage and not from the muzzle.
            if (stage.m_triggerNextMethod == Method::BulletTravelDistance)
                m_currentTriggerNextMarkDistance = -1.0f;
            break;
    }
}

void BulletTimeCameraDefault::PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (clip && m_audioSource) m_audioSource->PlayOneShot(clip);
}

// Steps to the next enabled stage: with stage 1 disabled, stage 0 is followed by stage 2. The list
// is looked up through m_selectedEffect on each call while the index carries over, so a selection
// changed during a replay continues in the middle of the other effect.
void BulletTimeCameraDefault::TriggerNextStage() {
    if (m_selectedEffect < 0 || m_selectedEffect >= CameraEffectsCount()) return;
    const std::vector<Stage>& stages =
        m_cameraEffects[static_cast<size_t>(m_selectedEffect)].m_stages;
    while (true) {
        // m_currentStage still describes the stage being left, because only StartStage replaces
        // it.
        if (m_currentStage.m_playAudio) PlayClip(m_currentStage.m_outClip);
        ++m_currentStageIndex;
        if (m_currentStageIndex >= static_cast<int>(stages.size())) {
            m_currentStageIndex = 0;  // the last stage holds until the replay ends
            return;
        }
        const Stage& next = stages[static_cast<size_t>(m_currentStageIndex)];
        if (next.m_enabled) {
            StartRoutine(StartStage(next));
            return;
        }
    }
}

void BulletTimeCameraDefault::BulletTimeUpdated(float distanceTravelled, float totalDistance) {
    // A path without length counts as ratio 0, which avoids dividing by zero.
    const float ratio = totalDistance != 0.0f ? distanceTravelled / totalDistance : 0.0f;
    // Setting the share to -1 makes this happen once per replay; later updates no longer touch the
    // system's flag.
    if (m_currentPathPercent > 0.0f && ratio > m_currentPathPercent) {
        if (S* system = S::instance()) system->BulletTimeSkipPoint = false;
        m_currentPathPercent = -1.0f;
    }
    if (m_checkForNextStage && TriggerConditionHolds(distanceTravelled, ratio)) {
        // The flag is lowered before the next stage starts, since that stage raises it again after
        // its first frame. Left up, a further update could test the old condition again and
        // advance twice.
        m_checkForNextStage = false;
        TriggerNextStage();
    }
}

// Not const, because the first test of BulletTravelDistance records the starting mark.
bool BulletTimeCameraDefault::TriggerConditionHolds(float distanceTravelled, float ratio) {
    const Vector3 camera = m_cameraTransform ? m_cameraTransform->position() : Vector3(0.0f);
    // A missing object gives distance 0, which would satisfy a smaller-than test, so the cases
    // below check that the object exists first.
    auto distanceTo = [&](const engine::Ref<engine::Transform>& t) {
        return t ? glm::distance(camera, t->position()) : 0.0f;
    };
    switch (m_currentTriggerNextMethod) {
        case Method::BulletTravelDistance:
            // The first test measures 0 from its own mark. With a mark of 40 m and a distance of
            // 25 m, the stage ends once the bullet has travelled more than 65 m.
            if (m_currentTriggerNextMarkDistance == -1.0f)
                m_currentTriggerNextMarkDistance = distanceTravelled;
            return distanceTravelled - m_currentTriggerNextMarkDistance >
                   m_currentTravelNextDistance;
        case Method::DistanceToBulletBiggerThan:
            return m_bullet && distanceTo(m_bullet) > m_currentTravelNextDistance;
        case Method::DistanceToBulletSmallerThan:
            return m_bullet && distanceTo(m_bullet) < m_currentTravelNextDistance;
        case Method::DistanceToTargetSmallerThan:
            return m_hitTarget && distanceTo(m_hitTarget) < m_currentTravelNextDistance;
        case Method::BulletPathPercentage:
            return ratio > m_currentTriggerNextPercentage;
        // These two are advanced elsewhere, by StartStage after its wait and by
        // BulletTimePathFinished.
        case Method::Duration:
        case Method::WhenTargetIsHit:
            return false;
    }
    return false;
}

// Records the bullet's final pose, which ReferencePosition and DesiredPosition use from now on, so
// the camera can hold its place after the flight. Without a bullet the earlier values remain.
void BulletTimeCameraDefault::BulletTimePathFinished() {
    m_bulletsPathFinished = true;
    if (m_bullet) {
        m_lastKnownBulletPosition = m_bullet->position();
        m_lastKnownBulletRotation = m_bullet->rotation();
    }
    // The check is disarmed before advancing, so a later update cannot act on the stage that is
    // being left.
    if (m_currentTriggerNextMethod == Method::WhenTargetIsHit) {
        m_checkForNextStage = false;
        TriggerNextStage();
    }
}

void BulletTimeCameraDefault::BulletTimeEnded() {
    SetCameraEnabled(false);
    // Routines must stop before the reset; one still running could write an old offset, look speed
    // or tilt back into the cleared fields.
    StopAllRoutines();
    ResetRunTimeState();
}

// Returns the per-replay state to its starting values while authored settings and the selected
// effect stay. Clearing the routine handles does not stop the routines, so the caller has to do
// that first.
void BulletTimeCameraDefault::ResetRunTimeState() {
    timescaleRoutine_ = positionRoutine_ = lookSpeedRoutine_ = zTiltRoutine_ = shakeRoutine_ = {};
    m_bullet = nullptr;
    m_hitTarget = nullptr;
    m_currentLookTarget = nullptr;
    m_currentPositionOffset = m_currentPathPosition = m_currentLookOffset = Vector3(0.0f);
    m_cameraShakeEuler = m_lastKnownBulletPosition = Vector3(0.0f);
    m_lastKnownBulletRotation = m_currentPathRotation = engine::math::Identity();
    m_currentPositionType = m_previousPositionType = Position::OnBullet;
    m_currentTriggerNextMethod = Method::Duration;
    m_currentStage = Stage();
    m_currentPath.clear();
    m_lateUpdateEnabled = m_updateEnabled = m_checkForNextStage = m_bulletsPathFinished = false;
    m_currentLookSpeed = m_currentZTilt = m_usedZTilt = m_currentZTiltSpeed = 0.0f;
    m_currentTriggerNextPercentage = m_currentTravelNextDistance = 0.0f;
    m_currentTriggerNextMarkDistance = m_currentHitDistance = 0.0f;
    // Values of 0 or below mean that no skipped opening is pending.
    m_currentPathPercent = -1.0f;
    // BulletTimeStarted begins at this index without setting it, so a replay cut off at a later
    // stage would otherwise make the next one start there.
    m_currentStageIndex = 0;
    replayStartFrame_ = -1;
}

void BulletTimeCameraDefault::SetCameraEnabled(bool enabled) {
    if (m_camera) m_camera->SetEnabled(enabled);
}

void BulletTimeCameraDefault::Update() {
    // This depends on the replay frame and not on m_updateEnabled, so skipping works before a
    // stage has been set up.
    if (m_skipOnTap && replayStartFrame_ >= 0 && TappedSinceTheReplayStarted()) {
        if (S* system = S::instance()) system->SkipBulletTime();
    }
    if (m_updateEnabled) LookAtTarget();
}

bool BulletTimeCameraDefault::TappedSinceTheReplayStarted() const {
    // The tap that fired the shot lands in the frame the replay starts; it is not a skip.
    if (Time::frameCount() <= replayStartFrame_) return false;
    // Only a new press counts; a button or finger held down since before the replay does not skip
    // it.
    if (engine::Input::GetMouseButtonDown(0)) return true;
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) return true;
    return false;
}

void BulletTimeCameraDefault::LookAtTarget() {
    if (!m_cameraTransform || !m_currentLookTarget) return;
    const engine::Transform& target = *m_currentLookTarget;
    // The offset is rotated with the target, so it marks a spot on the object and turns as the
    // object turns.
    const Vector3 point = target.position() + target.rotation() * m_currentLookOffset;
    const float dt = Time::unscaledDeltaTime();
    // Closes a share of the remaining gap each frame: 0.02 s at speed 5 covers a tenth of it. The
    // cap at 1 prevents overshooting after a long frame.
    m_usedZTilt =
        engine::math::Lerp(m_usedZTilt, m_currentZTilt, std::min(1.0f, dt * m_currentZTiltSpeed));
    const Vector3 toPoint = point - m_cameraTransform->position();
    // With the camera exactly on the point there is no direction to look along, so the identity
    // rotation stands in.
    const engine::Quaternion look =
        toPoint == Vector3(0.0f) ? engine::math::Identity() : engine::math::LookRotation(toPoint);
    // Splitting the rotation into angles lets the roll be replaced by the stage's tilt, while the
    // shake is added on top of the aim.
    const Vector3 euler = engine::math::EulerAngles(look);
    const engine::Quaternion desired =
        engine::math::Euler(euler.x + m_cameraShakeEuler.x, euler.y + m_cameraShakeEuler.y,
                            m_usedZTilt + m_cameraShakeEuler.z);
    m_cameraTransform->SetRotation(engine::math::Slerp(
        m_cameraTransform->rotation(), desired, std::clamp(dt * m_currentLookSpeed, 0.0f, 1.0f)));
}

// Update has already turned the camera by now, so the position set here is the one the next
// frame's aim starts from.
void BulletTimeCameraDefault::LateUpdate() {
    if (!m_lateUpdateEnabled || !m_cameraTransform) return;
    m_cameraTransform->SetPosition(AvoidObstacles(DesiredPosition()));
}

// The offset is laid out in the bullet's frame for OnTarget as well, so which way the target faces
// has no influence on where the camera stands.
Vector3 BulletTimeCameraDefault::DesiredPosition() const {
    const engine::Quaternion bulletRotation =
        m_bulletsPathFinished || !m_bullet ? m_lastKnownBulletRotation : m_bullet->rotation();
    switch (m_currentPositionType) {
        case Position::OnBullet:
        case Position::OnTarget:
            return ReferencePosition(m_currentPositionType) +
                   bulletRotation * m_currentPositionOffset;
        // Both values were frozen by ChoosePathPoint, so here the camera moves only when the
        // offset does.
        case Position::OnPath:
            return m_currentPathPosition + m_currentPathRotation * m_currentPositionOffset;
    }
    return Vector3(0.0f);
}

// Casts a ray from the followed object to the wanted position and moves the camera in front of
// what blocks the view. Each accepted hit overwrites x and z, so the last one in the list decides.
Vector3 BulletTimeCameraDefault::AvoidObstacles(Vector3 desired) const {
    const engine::Ref<engine::Transform>& followed =
        m_currentStage.m_lookAtBullet ? m_bullet : m_hitTarget;
    if (!followed) return desired;
    const Vector3 from = followed->position();
    const Vector3 toCamera = desired - from;
    const float distance = glm::length(toCamera);
    // Without distance there is no ray direction. Written this way the test also catches a
    // distance that is not a number.
    if (!(distance > 0.0f)) return desired;
    const auto hits =
        engine::Physics::RaycastAll(from, toCamera, distance, m_collisionDetectionMask);
    for (const engine::RaycastHit& hit : hits) {
        engine::Transform* hitTransform =
            hit.collider ? &hit.collider->transform() : hit.transform.get();
        if (!hitTransform) continue;
        // Parts of the followed object's own hierarchy would otherwise push the camera away from
        // it.
        if (m_dontCheckCollisionsInSameHierarchy && &hitTransform->root() == &followed->root())
            continue;
        if (hitTransform == followed.get() || hit.transform.get() == followed.get() ||
            hit.distance <= m_negligibleCollisionDistance)
            continue;
        // Half a metre off the surface along its normal; the height is kept. A hit at (10, 2, 4)
        // with normal (-1, 0, 0) puts the camera at x 9.5 and z 4.
        desired.x = hit.point.x + hit.normal.x * 0.5f;
        desired.z = hit.point.z + hit.normal.z * 0.5f;
    }
    return desired;
}

// Runs apply with the eased progress of an interpolation each frame of unscaled time, ending at 1.
engine::Routine BulletTimeCameraDefault::Ease(float duration, EasingCurve curve,
                                              std::function<void(float)> apply) {
    for (float p = 0.0f;;) {
        // Progress advances before the first call, so apply does not see the curve's value at 0.
        // With 0.02 s frames and a duration of 0.5 s it grows by 0.04 per frame, about 25 calls in
        // all.
        p += Time::unscaledDeltaTime() / duration;
        apply(curve.Evaluate(p));
        if (p >= 1.0f) co_return;
        co_await engine::NextFrame{};
    }
}

// Hands back Ease's routine directly. The end points are captured by value, so they outlive this
// call.
engine::Routine BulletTimeCameraDefault::InterpolateTimescale(float from, float to, float duration,
                                                              EasingCurve curve) {
    return Ease(duration, std::move(curve), [from, to](float t) {
        BulletTimeUtility::SetVirtualTimescale(engine::math::Lerp(from, to, t));
    });
}

engine::Routine BulletTimeCameraDefault::InterpolatePosition(Vector3 from, Vector3 to,
                                                             float duration, EasingCurve curve) {
    // The callback writes through this, so the routine must not run on after the component is
    // gone.
    return Ease(duration, std::move(curve), [this, from, to](float t) {
        m_currentPositionOffset = engine::math::Lerp(from, to, t);
    });
}

engine::Routine BulletTimeCameraDefault::InterpolateLookSpeed(float from, float to, float duration,
                                                              EasingCurve curve) {
    return Ease(duration, std::move(curve),
                [this, from, to](float t) { m_currentLookSpeed = engine::math::Lerp(from, to, t); });
}

// Moves only the tilt being aimed for; LookAtTarget still eases towards it, so the visible roll
// trails behind this curve.
engine::Routine BulletTimeCameraDefault::InterpolateZTilt(float from, float to, float duration,
                                                          EasingCurve curve) {
    return Ease(duration, std::move(curve),
                [this, from, to](float t) { m_currentZTilt = engine::math::Lerp(from, to, t); });
}

// Swings the aim on sine waves of real time, with separate size and speed per axis. An amount of 2
// at half the duration swings up to 2 * 0.75 = 1.5 degrees either way.
engine::Routine BulletTimeCameraDefault::Shake(Vector3 amount, Vector3 speed, float duration) {
    for (float p = 0.0f; p < 1.0f;) {
        p += Time::unscaledDeltaTime() / duration;
        const float fade = engine::math::Lerp(kShakeStartFade, 0.0f, p);
        const float t = Time::realtimeSinceStartup();
        m_cameraShakeEuler =
            Vector3(std::sin(t * speed.x) * amount.x, std::sin(t * speed.y) * amount.y,
                    std::sin(t * speed.z) * amount.z) *
            fade;
        co_await engine::NextFrame{};
    }
    // The waves can stop away from zero, so what is left is brought back at a steady rate instead
    // of snapping. The exact comparison works because MoveTowards lands on its goal without
    // passing it.
    while (m_cameraShakeEuler != Vector3(0.0f)) {
        m_cameraShakeEuler = engine::math::MoveTowards(
            m_cameraShakeEuler, Vector3(0.0f), kShakeSettleSpeed * Time::unscaledDeltaTime());
        co_await engine::NextFrame{};
    }
}

namespace {

// Effects are authored inline or as paths of effect files ("bullettime/FollowBehind.json").
void ReadCameraEffects(BulletTimeCameraDefault& camera, const engine::Json& j,
                       engine::LoadContext& ctx) {
    if (!j.is_array()) throw engine::FieldError("expected a list of camera effects");
    // Effects are gathered in a local list and handed over only at the end, so an entry that
    // throws leaves the camera's previous list intact.
    std::vector<BulletTimeCameraDefault::CameraEffect> effects;
    for (const engine::Json& entry : j) {
        BulletTimeCameraDefault::CameraEffect effect;
        if (entry.is_string()) {
            const std::string path = entry.get<std::string>();
            const auto file = engine::Resources::Locate(path);
            // A file that cannot be found and one that cannot be read both leave doc empty and end
            // in the same error.
            const auto doc = file ? engine::Resources::ReadJson(*file) : std::nullopt;
            if (!doc) throw engine::FieldError("cannot read camera effect \"" + path + "\"");
            engine::ReadField(*doc, effect, ctx);
        } else {
            engine::ReadField(entry, effect, ctx);
        }
        effects.push_back(std::move(effect));
    }
    camera.m_cameraEffects = std::move(effects);
}

}  // namespace

LONGSHOT_REGISTER_TYPE(BulletTimeCameraDefault) {
    using C = BulletTimeCameraDefault;
    type.Base<engine::Component>();
    type.Field("m_randomizeEffects", &C::m_randomizeEffects);
    type.Field("m_selectedEffect", &C::m_selectedEffect);
    // Uses its own reader because entries may be paths as well as inline objects. Disabled effects
    // are loaded too and are dropped later, in Awake.
    type.Field("m_cameraEffects", std::function(ReadCameraEffects));
    type.Field("m_collisionDetectionMask", &C::m_collisionDetectionMask);
    type.Field("m_dontCheckCollisionsInSameHierarchy", &C::m_dontCheckCollisionsInSameHierarchy);
    type.Field("m_negligibleCollisionDistance", &C::m_negligibleCollisionDistance);
    type.Field("m_audioSource", &C::m_audioSource);
    type.Field("m_skipOnTap", &C::m_skipOnTap);
}

}  // namespace game
