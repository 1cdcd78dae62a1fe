/*
 * Simulates a single bullet as a series of short ray-cast steps, from its launch velocity until it
 * stops or its lifetime runs out. The constructor builds a shot frame of side, up and forward axes
 * in which the velocity is kept, and each step turns that velocity into a world displacement. The
 * caller loops over BeginStep, Advance and FinishStep in that order; Advance leaves the step's
 * ray, hit and hit type in the fields that FinishStep then records. A bullet inside a surface
 * carries that state from step to step until it finds the far side or stops. A look-ahead runs the
 * same physics but collects points instead of raising hit events, and draws no tracer or line.
 */
#include "game/ballistics/BulletFlight.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/LineRenderer.h"
#include "game/ballistics/BallisticsUtility.h"
#include "game/ballistics/SniperAndBallisticsSystem.h"
#include "game/bullettime/BulletTimeTarget.h"

namespace game {

using engine::Vector3;
using PointHitType = BulletPoint::PointHitType;

namespace {

constexpr float kDegToRad = 0.01745329f;
constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vector3 kDown{0.0f, -1.0f, 0.0f};
constexpr float kEntryDepth = 0.1f;        // metres inside a surface the bullet continues from
constexpr float kRicochetBackOff = 0.05f;  // metres back out of a surface after a ricochet
constexpr float kSliceThickness = 0.5f;    // each started slice costs one energy share
constexpr float kStopEnergy = 0.5f;        // joules below which an exiting bullet stays inside
constexpr float kSliceTolerance = 0.001f;  // metres of measuring error in a wall's thickness
constexpr float kShortCross = 1e-3f;       // a cross product this short has no direction

float Sin(float radians) {
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}
float Cos(float radians) {
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}

// A uniform draw of +1 or -1 followed by a magnitude in [range.x, range.y], in that order.
float SignedDeflection(const engine::Vector2& range) {
    // The draws sit in separate statements because C++ does not fix the order in which the
    // operands of one product are evaluated.
    const float sign = engine::Random::value() > 0.5f ? 1.0f : -1.0f;
    const float magnitude = engine::Random::Range(range.x, range.y);
    return sign * magnitude;
}

// The normal must have unit length. Direction (1, -1, 0) on a floor with normal (0, 1, 0) has dot
// product -1 and comes out as (1, 1, 0).
Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return -2.0f * glm::dot(normal, direction) * normal + direction;
}

// Elevation above the horizon from the pitch angle, which the engine keeps in [0, 360).
float Elevation(const engine::Transform& fire) {
    // Looking up 10 degrees is a pitch of 350 and gives 10; looking down 10 is a pitch of 10 and
    // gives -10. A level shot may give 360 instead of 0, which is harmless since only its sine and
    // cosine are used.
    const float pitch = fire.eulerAngles().x;
    return fire.forward().y >= 0.0f ? 360.0f - pitch : -pitch;
}

engine::GameObject* HitObject(const engine::RaycastHit& hit) {
    return hit.transform ? &hit.transform->gameObject() : nullptr;
}

// Returns the energy left after a wall. For 100 J, 1.2 m and a consumption of 0.25, the sum passes
// 0.5, 1.0 and 1.5, so three shares are taken and about 42.2 J remain. A wall thinner than a slice
// still costs one full share, and a thickness of zero returns no energy, which stops the bullet.
float ShareAfterSlices(float energy, float thickness, float consumption) {
    if (!(thickness > 0.0f)) return 0.0f;
    const float slice = std::min(thickness, kSliceThickness);
    float accumulated = 0.0f;
    // The measured thickness of a wall comes out a hair over its size: a 1 m wall is two slices.
    do {
        accumulated += slice;
        energy *= 1.0f - consumption;
    } while (accumulated < thickness - kSliceTolerance);
    return energy;
}

// A side axis from a cross product, or none when the two vectors are (nearly) parallel and the
// direction of the cross product is only rounding noise.
Vector3 SideAxis(const Vector3& a, const Vector3& b) {
    const Vector3 cross = glm::cross(a, b);
    return glm::length(cross) < kShortCross ? Vector3(0.0f) : glm::normalize(cross);
}

}  // namespace

// The system and its environment are held by reference, so both must outlive the flight, and the
// environment, fire transform and bullet properties must exist here. The fire transform is read
// once for the launch; later movement of the view does not bend the path.
BulletFlight::BulletFlight(SniperAndBallisticsSystem& system,
                           std::shared_ptr<BulletProperties> bullet,
                           engine::Ref<engine::Transform> btFireTransform,
                           engine::Ref<engine::Transform> btBullet, bool lookAhead)
    : properties(std::move(bullet)),
      checkForBulletTime(lookAhead),
      bulletTimeFireTransform(btFireTransform),
      bulletTimeBullet(btBullet),
      system_(system),
      environment_(*system.GlobalEnvironmentProperties()) {
    const engine::Transform& fire = *system.FireTransform();
    remainingTime = properties->m_lifeTime;
    travelTime = 0.0f;
    const float theta = Elevation(fire);
    const float zero = system.CurrentZeroDistance();
    // A zero distance of 0 means no zeroing, so the launch follows the fire direction's elevation
    // unchanged.
    const float zeroAngle = zero != 0.0f ? properties->GetZeroAngleAtDistance(zero) : 0.0f;
    stability = BallisticsUtility::GetStability(
        properties->m_lengthInMetric, properties->m_diameterInMetric,
        properties->m_barrelTwistInMetric, properties->m_massInMetric,
        properties->m_muzzleVelocityInMetric, environment_.m_airPressureInMetric,
        environment_.m_temperatureInMetric);
    SetUpShotFrame(fire);
    position = fire.position();
    rOrigin = position;
    fireOrigin = position;
    fireDirection = fire.forward();
    const float s = properties->m_muzzleVelocityInMetric;
    // Shot-frame velocity with no sideways part. The zero angle only changes the vertical speed
    // and is subtracted, so a negative angle raises the shot: at 500 m/s, level, with -0.1
    // degrees, y is about +0.87 m/s.
    velocity = Vector3(0.0f, s * Sin(theta * kDegToRad) - s * Sin(zeroAngle * kDegToRad),
                       s * Cos(theta * kDegToRad));
    gravityVector = BallisticsUtility::GetGravity(environment_.m_gravityInMetric,
                                                  BulletProperties::DEFAULT_STEPTIME);
    kineticEnergyInMetric =
        BallisticsUtility::GetKineticEnergy(velocity, properties->m_massInMetric);
    if (!checkForBulletTime) {
        SetUpTracer(fire);
        SetUpTrajectoryLine();
    }
}

// Splits the fire direction into a horizontal forward axis and a side axis; elevation is left to
// the velocity's y part. For a shot along +z the side axis is +x.
void BulletFlight::SetUpShotFrame(const engine::Transform& fire) {
    const Vector3 forward = fire.forward();
    const Vector3 flat(forward.x, 0.0f, forward.z);
    flatFireDir = engine::math::Normalized(flat);
    // Not normalised: its length is the horizontal length of the fire direction.
    flatFireDirRight = glm::cross(flat, kDown);
}

void BulletFlight::SetUpTracer(const engine::Transform& fire) {
    if (!system_.m_tracersEnabled) return;
    const float chance = system_.m_tracerChance;
    // A chance of exactly 0 or 1 is decided without a random draw. A chance of 0.25 needs a draw
    // above 0.75.
    const bool wanted =
        chance == 1.0f || (chance != 0.0f && engine::Random::value() > 1.0f - chance);
    if (!wanted) return;
    // An empty or missing pool: the bullet flies without a tracer.
    engine::GameObject* tracer =
        system_.m_tracerPooler ? system_.m_tracerPooler->GetPooledObject() : nullptr;
    if (!tracer) return;
    useTracers = true;
    tracerTransform = tracer;
    if (system_.m_enableTracerAfterTime == 0.0f) {
        tracer->transform().SetPositionAndRotation(fire.position(),
                                                   engine::math::LookRotation(fire.forward()));
        tracer->SetActive(true);
    } else {
        // The tracer is reserved from the pool but not activated yet; RevealTracer places and
        // shows it once the delay has passed.
        tracerHidden = true;
    }
}

void BulletFlight::SetUpTrajectoryLine() {
    if (!system_.m_enableInGameTrajectoryDebug) return;
    engine::GameObject* line = system_.m_trajectoryRendererPooler
                                   ? system_.m_trajectoryRendererPooler->GetPooledObject()
                                   : nullptr;
    if (!line) return;
    auto* renderer = line->GetComponent<engine::render::LineRenderer>();
    if (!renderer) return;
    trajectoryRenderer = line;
    // A pooled line may still hold the points of an earlier bullet, so it is emptied before it is
    // shown.
    renderer->SetPositionCount(0);
    line->SetActive(true);
}

// Counts the look-ahead's steps past its target. With a maximum of 3, counts 0, 1 and 2 each allow
// another step and 3 ends the flight, so exactly three steps follow the one that found the target.
bool BulletFlight::BeginStep() {
    if (!(remainingTime > 0.0f)) return false;
    if (foundTarget) {
        if (iterationAfterTargetIsFound >
            SniperAndBallisticsSystem::MAX_ITERATION_AFTERBTIMETARGET - 1)
            return false;
        ++iterationAfterTargetIsFound;
    }
    return true;
}

// The order matters: the step length is settled before the move, and the move sets the ray that
// the tracer and both casts use.
void BulletFlight::Advance() {
    constexpr float kStep = BulletProperties::DEFAULT_STEPTIME;
    // The last step is cut to the time left, so 0.004 s remaining gives a 0.004 s step rather than
    // overshooting the lifetime.
    stepTime = remainingTime > kStep ? kStep : remainingTime;
    travelTime += stepTime;
    // The gravity vector is a velocity change for one step, so a shortened step needs its own,
    // smaller one.
    if (stepTime != kStep)
        gravityVector = BallisticsUtility::GetGravity(environment_.m_gravityInMetric, stepTime);
    Move();
    ExtendTrajectoryLine();
    RevealTracer();
    // The previous step's contact is cleared first; otherwise a step that meets nothing would
    // record the old hit again.
    hitType = PointHitType::None;
    hit.reset();
    targetPosition = position;
    // While inside a surface the way out is looked for first. When it is found the step ends
    // there, and no forward ray is cast.
    if (penetratingSurface && kineticEnergyInMetric > 0.0f && TryPenetrationExit()) return;
    CastForward();
}

// Velocity is updated before position, so the displacement already contains this step's gravity
// and drag. The energy is refreshed as well, because the contact thresholds compare against it.
void BulletFlight::Move() {
    const Vector3 start = position;
    velocity += gravityVector;
    if (properties->m_affectedByAirResistance)
        velocity -= BallisticsUtility::GetDragVector(velocity, properties->m_dragModel,
                                                     properties->m_ballisticCoef, stepTime);
    kineticEnergyInMetric =
        BallisticsUtility::GetKineticEnergy(velocity, properties->m_massInMetric);
    position += flatFireDirRight * velocity.x * stepTime;
    position += kUp * velocity.y * stepTime;
    position += flatFireDir * velocity.z * stepTime;
    // Wind shifts the position in world axes and leaves the velocity alone, so it costs no energy.
    // The factor travelTime makes the shift per step grow the longer the bullet flies.
    if (properties->m_affectedByWind)
        position += BallisticsUtility::GetWindVector(environment_.m_windSpeedInMetric, stepTime) *
                    travelTime;
    if (properties->m_affectedBySpinDrift) {
        const Vector3 drift =
            BallisticsUtility::GetSpinDrift(previousDrift, stability, stepTime, travelTime);
        position += flatFireDirRight * drift.x * 2.0f;
    }
    // The ray is the whole displacement, wind and drift included, and is not normalised: its
    // length is the distance the casts must cover.
    rOrigin = start;
    rDirection = position - rOrigin;
}

void BulletFlight::ExtendTrajectoryLine() {
    if (!system_.m_enableInGameTrajectoryDebug || checkForBulletTime) return;
    engine::GameObject* line = trajectoryRenderer.get();
    auto* renderer = line ? line->GetComponent<engine::render::LineRenderer>() : nullptr;
    if (!renderer) return;
    // The first step only starts the line; later ones add where they began.
    if (bulletTrajectoryIndexCounter++ == 0) return;
    renderer->SetPositionCount(bulletTrajectoryPosition + 1);
    renderer->SetPosition(bulletTrajectoryPosition, rOrigin);
    ++bulletTrajectoryPosition;
}

// Places the tracer at the start of the current step, facing along it, so it appears on the path
// instead of at the muzzle.
void BulletFlight::RevealTracer() {
    if (!useTracers || !tracerHidden || !(travelTime > system_.m_enableTracerAfterTime)) return;
    engine::GameObject* tracer = tracerTransform.get();
    if (!tracer) return;
    tracer->transform().SetPositionAndRotation(rOrigin, engine::math::LookRotation(rDirection));
    tracer->SetActive(true);
    tracerHidden = false;
}

// Looks for the far side by casting backwards from the new position towards the start of the step,
// a fifth further than the step is long. If the surface is not met, the bullet is still inside;
// the state is kept and the caller casts forward.
bool BulletFlight::TryPenetrationExit() {
    const Vector3 back = rOrigin - position;
    const auto hits =
        engine::Physics::RaycastAll(position, back, glm::length(back) * 1.2f, system_.m_rayMask);
    const engine::GameObject* surfaceObject = &penetratingSurface->gameObject();
    const engine::RaycastHit* exit = nullptr;
    // Other objects can lie on the same ray; only the first listed hit on the surface that was
    // entered counts as the exit.
    for (const auto& h : hits) {
        if (HitObject(h) == surfaceObject) {
            exit = &h;
            break;
        }
    }
    if (!exit) return false;

    const BallisticSurface& surface = *penetratingSurface;
    position = exit->point;
    const float speed = glm::length(velocity);
    const engine::Vector2 range = surface.m_penetrationDeflectionAngles;
    // The draws are added straight to the velocity parts as speeds, not applied as rotations.
    // Separate variables keep the random order x, y, z.
    const float dx = SignedDeflection(range);
    const float dy = SignedDeflection(range);
    const float dz = SignedDeflection(range);
    // The clamp keeps the deflection from making the bullet faster than it was inside the wall.
    velocity = BallisticsUtility::ClampMagnitude(velocity + Vector3(dx, dy, dz), speed);
    const float energy =
        ShareAfterSlices(kineticEnergyInMetric, glm::distance(penetratingSurfaceInPoint, position),
                         surface.m_penetrationEnergyConsumptionPercent);
    BallisticsUtility::UpdateKEAndVelocity(velocity, kineticEnergyInMetric,
                                           properties->m_massInMetric, energy);
    if (kineticEnergyInMetric < kStopEnergy) {
        // Zero energy makes FinishStep end the flight. The hit type stays None, so no exit hit is
        // reported.
        kineticEnergyInMetric = 0.0f;
    } else {
        hitType = PointHitType::PenetrationOut;
        hit = *exit;
        // The recorded segment then runs from the entry point to the exit point, across the whole
        // wall.
        rOrigin = penetratingSurfaceInPoint;
    }
    targetPosition = position;
    penetratingSurface = nullptr;
    // Makes NeedsPacing return false, so the exit is recorded without a wait; FinishStep clears
    // the flag again.
    skipNormalRay = true;
    return true;
}

void BulletFlight::CastForward() {
    engine::RaycastHit forwardHit;
    if (!engine::Physics::Raycast(rOrigin, rDirection, forwardHit, glm::length(rDirection),
                                  system_.m_rayMask))
        return;
    hit = forwardHit;
    // The share of the step flown up to the contact, measured before the contact moves the bullet.
    const float flown = glm::length(forwardHit.point - rOrigin) / glm::length(rDirection);
    HandleContact();
    // Only the time up to the contact is taken off the lifetime: a contact 2 m into a 5 m step of
    // 0.01 s uses 0.004 s.
    stepTime *= flown;
    targetPosition = forwardHit.point;
}

// Decides what the contact does to the bullet; it needs hit to be set. Penetration is tried before
// ricochet, and an object without a BallisticSurface always stops the bullet.
void BulletFlight::HandleContact() {
    // Done before the surface is judged, so a target is found even when this contact stops the
    // bullet.
    if (checkForBulletTime && !foundTarget) SearchBulletTimeTarget();
    engine::GameObject* object = HitObject(*hit);
    BallisticSurface* surface = object ? object->GetComponent<BallisticSurface>() : nullptr;
    if (!surface) {
        hitType = PointHitType::Normal;
        willBreak = true;
        return;
    }
    // Already inside a surface: meeting the same one again ends the flight, while a different one
    // is only logged and the bullet keeps its state.
    if (penetratingSurface) {
        if (penetratingSurface.get() == surface) {
            hitType = PointHitType::Normal;
            willBreak = true;
        } else {
            engine::Log::Warning(
                "Edge case detected: Two penetrating surfaces overlap, make sure your "
                "penetratable objects are not within each other.");
        }
        return;
    }
    // Both thresholds are strict: exactly the minimum energy is not enough.
    if (surface->m_penetrationEnabled &&
        kineticEnergyInMetric > surface->m_minEnergyToPenetrateInMetrics) {
        EnterSurface(*surface);
    } else if (surface->m_ricochetEnabled &&
               kineticEnergyInMetric > surface->m_minEnergyToRicochetInMetrics) {
        Ricochet(*surface);
    } else {
        hitType = PointHitType::Normal;
        willBreak = true;
    }
}

// Accepts an active target only when it lies strictly beyond the minimum distance from the fire
// transform. The first one accepted is kept, since the caller stops searching after that.
void BulletFlight::SearchBulletTimeTarget() {
    engine::GameObject* object = HitObject(*hit);
    auto* target = object ? object->GetComponent<BulletTimeTarget>() : nullptr;
    if (!target || !target->m_isActive) return;
    const float distance = glm::distance(system_.FireTransform()->position(), hit->point);
    if (distance > system_.m_btMinDistance) foundTarget = target;
}

// The energy for the wall is charged at the exit, when its thickness is known. Starting the next
// step a little inside keeps its ray from beginning on the entry face.
void BulletFlight::EnterSurface(BallisticSurface& surface) {
    penetratingSurface = &surface;
    penetratingSurfaceInPoint = hit->point;
    position = hit->point + engine::math::Normalized(rDirection) * kEntryDepth;
    hitType = PointHitType::PenetrationIn;
}

// Takes the energy loss, moves the bullet back outside so the next ray does not start in the
// surface, and turns the forward axis. With a consumption of 0.3, 1000 J becomes 700 J.
void BulletFlight::Ricochet(const BallisticSurface& surface) {
    hitType = PointHitType::Ricochet;
    const Vector3 direction = engine::math::Normalized(rDirection);
    position = hit->point - direction * kRicochetBackOff;
    BallisticsUtility::UpdateKEAndVelocity(
        velocity, kineticEnergyInMetric, properties->m_massInMetric,
        kineticEnergyInMetric * (1.0f - surface.m_ricochetEnergyConsumptionPercent));

    const Vector3 n = hit->normal;
    // From here on the forward axis is the reflected direction and may point up or down, despite
    // its name.
    flatFireDir = engine::math::Normalized(Reflect(direction, n));
    flatFireDirRight = glm::cross(flatFireDir, kDown);
    // Both axes lie in the plane of the surface. On a level floor the first is zero, because the
    // normal is parallel to down, and the second is +z; it is the other way round on a wall facing
    // x.
    const Vector3 a = SideAxis(n, kDown);
    const Vector3 b = SideAxis(n, Vector3(-1.0f, 0.0f, 0.0f));
    const float angle1 = SignedDeflection(surface.m_ricochetDeflectionAngles);
    const float angle2 = SignedDeflection(surface.m_ricochetDeflectionAngles);
    // The sign of the angle picks the side and its size the weight: -9 blends the direction 10
    // percent towards -a.
    flatFireDir =
        engine::math::Lerp(flatFireDir, angle1 > 0.0f ? a : -a, std::fabs(angle1) / 90.0f);
    flatFireDir =
        engine::math::Lerp(flatFireDir, angle2 > 0.0f ? b : -b, std::fabs(angle2) / 90.0f);
}

bool BulletFlight::FinishStep() {
    skipNormalRay = false;
    // Recording comes before the stop test, so the contact that ends the flight is still reported.
    Record();
    if (willBreak || !(kineticEnergyInMetric > 0.0f)) return false;
    remainingTime -= stepTime;
    return true;
}

// A real flight raises events for hits only, while a look-ahead stores every step to form a
// continuous path. A hit type other than None implies that hit is set, which the dereferences here
// rely on.
void BulletFlight::Record() {
    const bool isHit = hitType != PointHitType::None;
    if (!checkForBulletTime && !isHit) return;
    const Vector3 end = isHit ? hit->point : rOrigin + rDirection;
    const Vector3 direction = isHit ? hit->point - rOrigin : rDirection;
    // Speed and energy are taken after the contact was resolved: a ricochet or an exit shows what
    // is left, an entry what the bullet brought. The last argument is still false for the step
    // that finds the target.
    BulletPointPtr point = SniperAndBallisticsSystem::CreateNewBulletPoint(
        isHit ? &*hit : nullptr, hitType, rOrigin, end, velocity, direction, kineticEnergyInMetric,
        travelTime, iterationAfterTargetIsFound != 0);
    point->m_fireOrigin = fireOrigin;
    point->m_fireDirection = fireDirection;
    if (checkForBulletTime)
        bulletPoints.push_back(std::move(point));
    else
        SniperAndBallisticsSystem::CheckForHitEvents(point);
}

}  // namespace game
