#pragma once
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Math.h"
#include "engine/physics/CharacterController.h"

namespace game {

// The wandering every animal does while it is not charging: random destinations in a
// rectangle, walking there or standing idle, turning smoothly, falling under gravity.
class EnemyController : public engine::Component {
public:
    float GravityMult = 1.0f;
    float Slip = 10.0f;
    float fallvelocity = 0.0f;
    engine::Vector3 moveDirection{0.0f};
    engine::Ref<engine::Animation> AnimationObject;
    float Speed = 3.0f;
    float walkSpeed = 3.0f;
    float RunSpeed = 3.0f;
    float minPositionX = 200.0f;
    float maxPostionX = 200.0f;
    float minPositionZ = 200.0f;
    float maxPositionZ = 200.0f;
    float AiDelayMax = 10.0f;
    float AiDelayMin = 1.0f;
    engine::Vector3 targetPosition{0.0f};
    std::string IdlePose = "Idle";
    std::string WalkPose = "Walk";
    std::string RunPose = "Run";
    int state = 0;
    float timethink = 0.0f;
    engine::Ref<engine::CharacterController> characterController;
    engine::Vector3 direction{0.0f};
    float DistanceToGround = 0.1f;
    bool isGrounded = false;

    void Start() override;
    void Update() override;

    bool GroundChecking();

private:
    void Decide();
    void Turn(float dt);
    void Steer(float dt);
    void Play(const std::string& pose);
};

}  // namespace game
