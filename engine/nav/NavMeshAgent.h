#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Walks its object over the active navmesh toward a destination: on the ground, around
// obstacles, turning toward its motion at angularSpeed, speeding up and braking at
// `acceleration`, and stopping within stoppingDistance of the destination (or of the nearest
// reachable point to it). It moves in Update with scaled time. While enabled it owns the
// object's position: if something else moves the object, or the agent is enabled again, it
// takes the object to the nearest point of the mesh and goes on from there. A disabled agent
// writes nothing and forgets its path.
class NavMeshAgent final : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;          // top speed, m/s
    float angularSpeed = 120;    // turn rate, degrees per second
    float acceleration = 8;      // m/s², for speeding up and braking
    float stoppingDistance = 0;  // metres short of the destination where it stops
    bool autoBraking = true;     // slow down so as to stop at the destination
    bool isStopped = false;      // brakes to a halt and keeps its path

    // Plans a path to the nearest mesh point to `target`; false when the agent is disabled or
    // no path leads anywhere. Before the scene's mesh exists the request waits (pathPending).
    bool SetDestination(const Vector3& target);
    void ResetPath();
    // Places the agent at the nearest mesh point to `position`; false when there is none.
    bool Warp(const Vector3& position);

    Vector3 destination() const;
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // Along the path from the agent to its end; 0 without a path.
    float remainingDistance() const;
    // Where the agent heads next: the path's next corner.
    Vector3 steeringTarget() const;
    Vector3 velocity() const;
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Steering;
    bool Sync();
    bool Place(const Vector3& position);
    bool Plan();
    void Move(float dt);
    void Turn(const Vector3& direction, float dt);

    std::unique_ptr<Steering> steering_;
};

}  // namespace engine
