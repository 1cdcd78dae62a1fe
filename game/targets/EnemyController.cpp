/*
 * Moves an animal about by picking a destination and a gait at random intervals and steering
 * towards it every frame. Decide sets targetPosition and state, Turn and Steer read them, and
 * Steer fills moveDirection and Speed for the move at the end of Update. The order in Update
 * matters: the target is levelled before turning, and the vertical speed is put in after steering.
 */
#include "game/targets/EnemyController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/targets/ClipPace.h"
#include "game/targets/Nlerp.h"

namespace game {

namespace {

constexpr float kFade = 0.3f;
constexpr float kTurnRate = 5.0f;
constexpr float kGravity = -90.0f;

}  // namespace

void EnemyController::Start() {
    if (!AnimationObject) AnimationObject = GetComponent<engine::Animation>();
    // Without a controller the animal still turns and plays its clips but is not moved.
    characterController = GetComponent<engine::CharacterController>();
    if (AnimationObject) AnimationObject->PlayQueued(IdlePose);
}

void EnemyController::Update() {
    const float dt = engine::Time::deltaTime();
    Decide();
    isGrounded = GroundChecking();
    // Decide leaves the height at 0. Using the animal's own height keeps the turn and the heading
    // level, so it does not tilt towards the target.
    targetPosition.y = transform().position().y;
    Turn(dt);
    Steer(dt);
    // Steer blends or clears all three components, so the fall has to be written in after it.
    // Speed scales this part too: a fallvelocity of -9 at Speed 3 moves the animal down at 27
    // units per second.
    moveDirection.y = fallvelocity;
    if (characterController) characterController->Move(moveDirection * Speed * dt);
    // Never reset on landing: a grounded animal simply stops adding to it.
    if (!isGrounded) fallvelocity += GravityMult * kGravity * dt;
}

void EnemyController::Decide() {
    // The timer starts at 0, so the first Update already chooses a destination.
    if (timethink > 0) {
        timethink -= engine::Time::deltaTime();
        return;
    }
    // The extra offset can carry the target past the rectangle's upper edge. With both bounds at
    // 200, x lies between 202 and 205.
    const float x = engine::Random::Range(minPositionX, maxPostionX) + engine::Random::Range(2, 5);
    const float z = engine::Random::Range(minPositionZ, maxPositionZ) + engine::Random::Range(2, 5);
    targetPosition = {x, 0.0f, z};
    timethink = engine::Random::Range(AiDelayMin, AiDelayMax);
    state = engine::Random::Range(0, 2);
}

void EnemyController::Turn(float dt) {
    const engine::Vector3 toTarget = targetPosition - transform().position();
    // A zero vector has no direction to look in, so an animal standing exactly on its target turns
    // towards the identity rotation.
    const engine::Quaternion wanted = engine::math::SqrMagnitude(toTarget) > 0
                                          ? engine::math::LookRotation(toTarget)
                                          : engine::math::Identity();
    // Covers a share of the remaining turn: a frame of 0.02 s gives 0.02 * 5, a tenth of the way.
    transform().SetRotation(Nlerp(transform().rotation(), wanted, dt * kTurnRate));
}

// State 0 walks, 1 stands idle and 2 runs; another value leaves the movement and the clip as they
// were.
void EnemyController::Steer(float dt) {
    switch (state) {
        case 0:
        case 2: {
            const bool running = state == 2;
            // Speed must be set before Play, which paces the clip by it.
            Speed = running ? RunSpeed : walkSpeed;
            Play(running ? RunPose : WalkPose);
            direction = engine::math::Normalized(targetPosition - transform().position());
            // A higher Slip follows the new heading faster: at 10, a frame of 0.02 s closes a
            // fifth of the gap.
            moveDirection = engine::math::Lerp(moveDirection, direction, dt * Slip);
            break;
        }
        case 1:
            Play(IdlePose);
            // Speed keeps its last value while idle, so it still scales the fall.
            moveDirection = engine::Vector3(0.0f);
            break;
        default:
            break;
    }
}

void EnemyController::Play(const std::string& pose) {
    if (!AnimationObject) return;
    AnimationObject->CrossFade(pose, kFade);
    PaceClip(*AnimationObject, pose, Speed);
}

bool EnemyController::GroundChecking() {
    auto* collider = GetComponent<engine::Collider>();
    // Without a collider the animal counts as airborne and its fall keeps speeding up.
    if (!collider) return false;
    if (characterController && characterController->isGrounded()) return true;
    // The ray starts at the centre of the bounds, not at the feet, so DistanceToGround has to
    // cover that height as well. The default reaches 0.2 units down.
    return engine::Physics::Raycast(collider->bounds().center, engine::math::Down,
                                    DistanceToGround + 0.1f);
}

LONGSHOT_REGISTER_TYPE(EnemyController) {
    type.Base<engine::Component>();
    type.Field("GravityMult", &EnemyController::GravityMult);
    type.Field("Slip", &EnemyController::Slip);
    type.Field("fallvelocity", &EnemyController::fallvelocity);
    type.Field("moveDirection", &EnemyController::moveDirection);
    type.Field("AnimationObject", &EnemyController::AnimationObject);
    type.Field("Speed", &EnemyController::Speed);
    type.Field("walkSpeed", &EnemyController::walkSpeed);
    type.Field("RunSpeed", &EnemyController::RunSpeed);
    type.Field("minPositionX", &EnemyController::minPositionX);
    type.Field("maxPostionX", &EnemyController::maxPostionX);
    type.Field("minPositionZ", &EnemyController::minPositionZ);
    type.Field("maxPositionZ", &EnemyController::maxPositionZ);
    type.Field("AiDelayMax", &EnemyController::AiDelayMax);
    type.Field("AiDelayMin", &EnemyController::AiDelayMin);
    type.Field("targetPosition", &EnemyController::targetPosition);
    type.Field("IdlePose", &EnemyController::IdlePose);
    type.Field("WalkPose", &EnemyController::WalkPose);
    type.Field("RunPose", &EnemyController::RunPose);
    type.Field("state", &EnemyController::state);
    type.Field("timethink", &EnemyController::timethink);
    type.Field("DistanceToGround", &EnemyController::DistanceToGround);
}

}  // namespace game
