/*
 * Holds the authored settings, the live replay state and the entry points of a camera that works
 * through staged effects. An effect owns a list of stages, and a stage is plain data, so the one
 * in progress is held as a copy apart from the settings. Four BulletTime calls bring replay events
 * in, and private routines are declared for the values that change over time, such as timescale,
 * offset, look speed and tilt. Methods such as TriggerNextStage and DesiredPosition take no
 * arguments, so they depend on the state members being set before they are called.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ballistics/BulletPoint.h"
#include "game/bullettime/EasingCurve.h"

namespace game {

// Films a bullet-time replay by playing one authored camera effect: a run of stages, each
// placing the camera relative to the bullet, the target or the path, choosing what it looks at,
// how it turns, tilts and shakes, how fast the replay runs and when the next stage begins.
class BulletTimeCameraDefault : public engine::Component {
public:
    // Copying works member by member: the copy has its own settings, but the two audio clips are
    // shared_ptr and stay shared with the source. Since the copy operations are declared here, the
    // compiler supplies no move operations, and std::move on a stage still copies it.
    struct CameraEffectStage {
        // Each value is written out, so reordering the names does not change their numbers. A new
        // method needs an unused number, or two names would compare equal.
        enum class TriggerNextMethod : int32_t {
            Duration = 0,
            BulletTravelDistance = 1,
            DistanceToBulletBiggerThan = 2,
            DistanceToBulletSmallerThan = 3,
            DistanceToTargetSmallerThan = 4,
            BulletPathPercentage = 5,
            WhenTargetIsHit = 6,
        };
        enum class PositionType : int32_t { OnBullet = 0, OnTarget = 1, OnPath = 2 };

        CameraEffectStage() = default;
        CameraEffectStage(const CameraEffectStage& other) = default;
        CameraEffectStage& operator=(const CameraEffectStage& other) = default;
        static void Describe(engine::FieldTable<CameraEffectStage>& t);

        std::string m_name = "Stage";
        bool m_enabled = true;
        bool m_playAudio = false;
        std::shared_ptr<engine::AudioClip> m_inClip;
        std::shared_ptr<engine::AudioClip> m_outClip;
        TriggerNextMethod m_triggerNextMethod = TriggerNextMethod::Duration;
        // Each kind of trigger value has its own field instead of sharing one, so switching the
        // method leaves the others as they were.
        float m_triggerNextDuration = 0.0f;
        float m_triggerNextDistance = 0.0f;
        float m_triggerNextBulletPathPercent = 0.0f;
        bool m_timescaleConnectedToHitDistance = false;
        // Both ends start at 0, which is a standstill and not normal speed, so a stage built in
        // code has to be given its speeds.
        float m_startTimescale = 0.0f;
        float m_endTimescale = 0.0f;
        bool m_interpolateTimescale = false;
        float m_timescaleDuration = 0.0f;
        EasingCurve m_timescaleCurve;
        bool m_continueFromPrevious = false;
        PositionType m_positionType = PositionType::OnBullet;
        float m_pathPercent = 0.5f;
        engine::Vector3 m_startPosition{0.0f};
        engine::Vector3 m_endPosition{0.0f};
        bool m_randomizeStartPosition = false;
        bool m_randomizeStartDirectionX = false;
        bool m_randomizeStartDirectionY = false;
        bool m_randomizeStartDirectionZ = false;
        // While the minimum and maximum are both zero, the range between them is a single point;
        // they must be set apart before a random pick can vary.
        engine::Vector3 m_minStartPosition{0.0f};
        engine::Vector3 m_maxStartPosition{0.0f};
        bool m_randomizeEndPosition = false;
        bool m_randomizeEndDirectionX = false;
        bool m_randomizeEndDirectionY = false;
        bool m_randomizeEndDirectionZ = false;
        engine::Vector3 m_minEndPosition{0.0f};
        engine::Vector3 m_maxEndPosition{0.0f};
        bool m_interpolatePosition = false;
        EasingCurve m_positionCurve;
        float m_positionDuration = 0.0f;
        bool m_lookAtBullet = true;
        // The defaults run from 10 to 0, so turning interpolation on without setting an end speed
        // leaves 0 as the end value, not a steady 10.
        float m_startLookSpeed = 10.0f;
        float m_endLookSpeed = 0.0f;
        float m_lookSpeedDuration = 0.0f;
        bool m_interpolateLookSpeed = false;
        EasingCurve m_lookSpeedCurve;
        engine::Vector3 m_lookAtOffset{0.0f};
        bool m_interpolateZTilt = false;
        float m_startZTilt = 0.0f;
        float m_zTiltSpeed = 0.0f;
        float m_endZTilt = 0.0f;
        float m_zTiltDuration = 0.0f;
        EasingCurve m_zTiltCurve;
        bool m_shakeEnabled = false;
        engine::Vector3 m_shakeAmount{0.0f};
        engine::Vector3 m_shakeSpeed{0.0f};
        float m_shakeDuration = 1.0f;
        bool m_foldout = false;
    };

    // Owns its stages by value: copying an effect with three stages makes three new stages, though
    // their audio clips stay shared.
    struct CameraEffect {
        CameraEffect() = default;
        CameraEffect(const CameraEffect& other) = default;
        CameraEffect& operator=(const CameraEffect& other) = default;
        static void Describe(engine::FieldTable<CameraEffect>& t);

        std::string m_name;
        bool m_enabled = true;
        float m_startPathPercentage = 0.0f;
        float m_timeToResetTimescale = 1.0f;
        float m_timeToEndAfterReset = 1.0f;
        std::vector<CameraEffectStage> m_stages;
        bool m_foldout = false;
        std::string m_previousName;
    };

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Gives -1 while random choice is on, so the result must be checked before it is used as an
    // index. The stored choice is kept: with 2 selected, turning random on gives -1 and turning it
    // off gives 2 again.
    int SelectedEffectIndex() const { return m_randomizeEffects ? -1 : m_selectedEffect; }
    bool RandomizeEffects() const { return m_randomizeEffects; }
    void SetRandomizeEffects(bool randomize) { m_randomizeEffects = randomize; }
    // Counts list entries whatever their m_enabled flag, so three effects with one disabled still
    // give 3.
    int CameraEffectsCount() const { return static_cast<int>(m_cameraEffects.size()); }
    void ChangeSelectedEffect(const std::string& name);
    void ChangeSelectedEffect(int index);
    std::string GetEffectName(int index) const;

    void BulletTimeStarted(engine::Ref<engine::Transform> bullet,
                           engine::Ref<engine::Transform> hitTarget,
                           std::vector<BulletPointPtr>& path, float totalDistance);
    void BulletTimeUpdated(float distanceTravelled, float totalDistance);
    void BulletTimePathFinished();
    // Of the four replay calls only this one is virtual; an override replaces the body here unless
    // it calls it explicitly.
    virtual void BulletTimeEnded();

    static int GetIndexOfPathPoint(const std::vector<BulletPointPtr>& path, float percentage);

    // Settings.
    bool m_randomizeEffects = false;
    int m_selectedEffect = 0;
    std::vector<CameraEffect> m_cameraEffects;
    engine::LayerMask m_collisionDetectionMask = engine::LayerMask::Everything();
    bool m_dontCheckCollisionsInSameHierarchy = false;
    float m_negligibleCollisionDistance = 0.1f;
    engine::Ref<engine::AudioSource> m_audioSource;
    // A tap while a replay is filmed skips to its end.
    bool m_skipOnTap = true;

    // Run-time state, public for tests and tools that watch a replay.
    engine::Ref<engine::render::Camera> m_camera;
    engine::Ref<engine::Transform> m_cameraTransform;
    engine::Ref<engine::Transform> m_bullet;
    engine::Ref<engine::Transform> m_hitTarget;
    engine::Ref<engine::Transform> m_currentLookTarget;
    engine::Vector3 m_currentPositionOffset{0.0f};
    engine::Vector3 m_currentPathPosition{0.0f};
    engine::Vector3 m_currentLookOffset{0.0f};
    engine::Vector3 m_cameraShakeEuler{0.0f};
    // Position and rotation are stored as plain values, so they can still be read once m_bullet no
    // longer refers to a transform.
    engine::Vector3 m_lastKnownBulletPosition{0.0f};
    engine::Quaternion m_lastKnownBulletRotation = engine::math::Identity();
    engine::Quaternion m_currentPathRotation = engine::math::Identity();
    CameraEffectStage::PositionType m_currentPositionType =
        CameraEffectStage::PositionType::OnBullet;
    CameraEffectStage::TriggerNextMethod m_currentTriggerNextMethod =
        CameraEffectStage::TriggerNextMethod::Duration;
    CameraEffectStage::PositionType m_previousPositionType =
        CameraEffectStage::PositionType::OnBullet;
    // A copy and not a pointer into m_cameraEffects, so changing or resizing that list cannot
    // alter it or leave it dangling.
    CameraEffectStage m_currentStage;
    std::vector<BulletPointPtr> m_currentPath;
    bool m_lateUpdateEnabled = false;
    bool m_updateEnabled = false;
    bool m_checkForNextStage = false;
    bool m_bulletsPathFinished = false;
    float m_currentLookSpeed = 0.0f;
    float m_currentZTilt = 0.0f;
    float m_usedZTilt = 0.0f;
    float m_currentZTiltSpeed = 0.0f;
    float m_currentTriggerNextPercentage = 0.0f;
    float m_currentTravelNextDistance = 0.0f;
    float m_currentTriggerNextMarkDistance = 0.0f;
    // Starts at -1, unlike the fields around it, so an unset percentage can be told apart from a
    // real 0 at the start of the path.
    float m_currentPathPercent = -1.0f;
    float m_currentHitDistance = 0.0f;
    int m_currentStageIndex = 0;

private:
    using Stage = CameraEffectStage;

    // The stage is passed by value so that the routine has its own copy for as long as it runs; a
    // reference could outlive the caller's object.
    engine::Routine StartStage(Stage stage);
    engine::Routine TriggerAfter(float seconds);
    // Being static, it has no access to the component: whatever it changes goes through apply,
    // which lets one easing routine serve different values.
    static engine::Routine Ease(float duration, EasingCurve curve, std::function<void(float)> apply);
    engine::Routine InterpolateTimescale(float from, float to, float duration, EasingCurve curve);
    engine::Routine InterpolatePosition(engine::Vector3 from, engine::Vector3 to, float duration,
                                        EasingCurve curve);
    engine::Routine InterpolateLookSpeed(float from, float to, float duration, EasingCurve curve);
    engine::Routine InterpolateZTilt(float from, float to, float duration, EasingCurve curve);
    engine::Routine Shake(engine::Vector3 amount, engine::Vector3 speed, float duration);
    void TriggerNextStage();
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip);
    float StageTimescale(const Stage& stage, float value) const;
    // Both offset methods are const and hand back their result without storing it in a member, so
    // a caller that needs the same offset later has to keep it.
    engine::Vector3 StartOffset(const Stage& stage) const;
    engine::Vector3 EndOffset(const Stage& stage) const;
    void ChoosePathPoint(const Stage& stage);
    engine::Vector3 ReferencePosition(Stage::PositionType type) const;
    engine::Vector3 DesiredPosition() const;
    engine::Vector3 AvoidObstacles(engine::Vector3 desired) const;
    void LookAtTarget();
    // Not const, unlike the query below it, so it should not be treated as a check that can be
    // repeated freely.
    bool TriggerConditionHolds(float distanceTravelled, float ratio);
    bool TappedSinceTheReplayStarted() const;
    void ResetRunTimeState();
    void SetCameraEnabled(bool enabled);

    // One handle per animated value, so each can be managed without touching the others.
    // StartStage and TriggerAfter have no handle here.
    engine::RoutineHandle timescaleRoutine_, positionRoutine_, lookSpeedRoutine_, zTiltRoutine_,
        shakeRoutine_;
    // Starts at -1 so that no recorded start differs from a replay begun on frame 0.
    int64_t replayStartFrame_ = -1;
};

}  // namespace game
