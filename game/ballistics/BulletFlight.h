#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/ballistics/BallisticSurface.h"
#include "game/ballistics/BulletPoint.h"
#include "game/ballistics/BulletProperties.h"

namespace game {

class SniperAndBallisticsSystem;
class BulletTimeTarget;

// The state and the steps of one fired bullet. The system's flight routine runs the steps and
// paces them across frames; a look-ahead and the range-card tool run them back to back.
class BulletFlight {
public:
    BulletFlight(SniperAndBallisticsSystem& system, std::shared_ptr<BulletProperties> properties,
                 engine::Ref<engine::Transform> bulletTimeFireTransform,
                 engine::Ref<engine::Transform> bulletTimeBullet, bool checkForBulletTime);

    // False once the lifetime is used up or a look-ahead has flown its steps past the target.
    bool BeginStep();
    // Moves the bullet one step and resolves what its ray met.
    void Advance();
    // Whether the step waits before it is recorded (never in a look-ahead or after an exit).
    bool NeedsPacing() const { return !checkForBulletTime && !skipNormalRay; }
    // Records the step; false when the bullet has stopped.
    bool FinishStep();

    std::shared_ptr<BulletProperties> properties;
    bool checkForBulletTime = false;
    engine::Ref<engine::Transform> bulletTimeFireTransform;
    engine::Ref<engine::Transform> bulletTimeBullet;
    float remainingTime = 0.0f;
    float stepTime = 0.0f;
    float travelTime = 0.0f;
    double stability = 0.0;
    engine::Vector3 flatFireDir{0.0f};
    engine::Vector3 flatFireDirRight{0.0f};
    engine::Vector3 position{0.0f};
    engine::Vector3 velocity{0.0f};
    engine::Vector3 previousDrift{0.0f};
    engine::Vector3 gravityVector{0.0f};
    float kineticEnergyInMetric = 0.0f;
    engine::Ref<BallisticSurface> penetratingSurface;
    engine::Vector3 penetratingSurfaceInPoint{0.0f};
    std::vector<BulletPointPtr> bulletPoints;
    bool skipNormalRay = false;
    engine::Ref<BulletTimeTarget> foundTarget;
    int iterationAfterTargetIsFound = 0;
    bool useTracers = false;
    engine::Ref<engine::GameObject> tracerTransform;
    bool tracerHidden = false;
    bool willBreak = false;
    int bulletTrajectoryPosition = 0;
    int bulletTrajectoryIndexCounter = 0;
    engine::Ref<engine::GameObject> trajectoryRenderer;
    engine::Vector3 rOrigin{0.0f};
    engine::Vector3 rDirection{0.0f};
    BulletPoint::PointHitType hitType = BulletPoint::PointHitType::None;
    std::optional<engine::RaycastHit> hit;
    float timer = 0.0f;
    engine::Vector3 targetPosition{0.0f};  // where this step ends: the hit point or the position
    engine::Vector3 fireOrigin{0.0f};      // the fire transform at the shot
    engine::Vector3 fireDirection{0.0f};

private:
    void SetUpShotFrame(const engine::Transform& fire);
    void SetUpTracer(const engine::Transform& fire);
    void SetUpTrajectoryLine();
    void Move();
    void ExtendTrajectoryLine();
    void RevealTracer();
    bool TryPenetrationExit();
    void CastForward();
    void HandleContact();
    void SearchBulletTimeTarget();
    void EnterSurface(BallisticSurface& surface);
    void Ricochet(const BallisticSurface& surface);
    void Record();

    SniperAndBallisticsSystem& system_;
    const EnvironmentProperties& environment_;
};

}  // namespace game
