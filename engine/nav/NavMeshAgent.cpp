/*
 * Keeps one object on the active navmesh and walks it along a Detour path corridor. Update first
 * runs Sync, which notices a changed mesh or an outside move and places the agent again, then
 * plans a destination still waiting, then moves and turns the object. Steering holds the state
 * these steps share: the mesh, the corridor, the last written position and the outcome of
 * planning. SetDestination and Warp also go through Sync, so a request between updates works on
 * the current mesh.
 */
#include "engine/nav/NavMeshAgent.h"
#include "engine/core/TypeRegistry.h"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {
namespace {
constexpr int kMaxCorners = 32;
// Farther than this from where the agent last put it, the object was moved by someone else.
constexpr float kMovedAway = 1e-3f;
}  // namespace

struct NavMeshAgent::Steering {
    std::shared_ptr<const NavMesh> mesh;
    dtPathCorridor corridor;
    bool placed = false;
    // The position read back from the transform after the agent's last write. Sync compares with
    // it to notice moves made by others.
    Vector3 written{NAN};
    Vector3 destination{0};
    bool wantsPath = false;  // a destination is set
    bool planned = false;    // and a path was searched for it
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    float currentSpeed = 0;
    Vector3 velocity{0};
    std::array<Vector3, kMaxCorners> corners{};
    int cornerCount = 0;

    Vector3 position() const {
        const float* p = corridor.getPos();
        return {p[0], p[1], p[2]};
    }
    bool hasPath() const { return planned && status != NavMeshPathStatus::PathInvalid; }
    void FindCorners() {
        std::array<unsigned char, kMaxCorners> flags{};
        std::array<dtPolyRef, kMaxCorners> polys{};
        // Detour leaves out corners practically at the agent's position, so the first one is where
        // to head next and the count can be 0 on arrival.
        cornerCount = corridor.findCorners(&corners[0].x, flags.data(), polys.data(), kMaxCorners,
                                           &mesh->query(), &mesh->filter());
    }
    // Sums the legs from the agent through the kept corners, so a path with more than 32 corners
    // is measured up to the last one kept.
    float Remaining() const {
        float sum = 0;
        Vector3 from = position();
        for (int i = 0; i < cornerCount; ++i) {
            sum += math::Distance(from, corners[i]);
            from = corners[i];
        }
        return sum;
    }
};

NavMeshAgent::NavMeshAgent() : steering_(std::make_unique<Steering>()) {
    // The corridor needs its buffer before the first reset; it gets the same capacity as
    // CalculatePath's polygon list.
    steering_->corridor.init(NavMesh::kMaxPathPolygons);
}

NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::Sync() {
    Steering& s = *steering_;
    const NavMeshSurface* surface = NavMeshSurface::active();
    std::shared_ptr<const NavMesh> mesh = surface ? surface->navMesh() : nullptr;
    if (mesh != s.mesh) {
        s.mesh = std::move(mesh);
        // The corridor's polygon ids belong to the previous mesh, so the agent has to be placed
        // again before they are used.
        s.placed = false;
    }
    if (!s.mesh) return false;
    const Vector3 at = transform().position();
    if (s.placed && math::Distance(at, s.written) <= kMovedAway) return true;
    return Place(at);
}

bool NavMeshAgent::Place(const Vector3& position) {
    Steering& s = *steering_;
    const auto hit = s.mesh->SamplePosition(position, NavMesh::kSearchDistance);
    if (!hit) {
        s.placed = false;
        return false;
    }
    // Reset shrinks the corridor to this one polygon and so drops the old path, which is why a
    // wanted destination is planned again below.
    s.corridor.reset(hit->polygon, &hit->position.x);
    s.placed = true;
    s.currentSpeed = 0;
    s.velocity = Vector3(0);
    transform().SetPosition(hit->position);
    s.written = transform().position();
    if (s.wantsPath) Plan();
    return true;
}

bool NavMeshAgent::Plan() {
    Steering& s = *steering_;
    const Vector3 from = s.position();
    const NavMeshPath path = s.mesh->CalculatePath(from, s.destination);
    // Set even if the search fails, so that Update does not repeat a hopeless search every frame.
    s.planned = true;
    s.status = path.status;
    s.cornerCount = 0;
    if (path.status == NavMeshPathStatus::PathInvalid) return false;
    // setCorridor replaces the target and the polygons but not the position, so reset has to set
    // that first.
    s.corridor.reset(path.polygons.front(), &from.x);
    s.corridor.setCorridor(&path.end.x, path.polygons.data(),
                           static_cast<int>(path.polygons.size()));
    s.FindCorners();
    return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!isActiveAndEnabled()) {
        Log::Error("NavMeshAgent on \"" + gameObject().name() +
                   "\": SetDestination can only be called on an active agent");
        return false;
    }
    Steering& s = *steering_;
    s.destination = target;
    s.wantsPath = true;
    // Cleared before Sync, because Sync may place the agent and plan on the way. The last line
    // then uses that result instead of searching twice.
    s.planned = false;
    if (!Sync()) return true;  // planned once the agent is on a mesh
    return s.planned ? s.hasPath() : Plan();
}

void NavMeshAgent::ResetPath() {
    Steering& s = *steering_;
    s.wantsPath = s.planned = false;
    s.status = NavMeshPathStatus::PathInvalid;
    s.cornerCount = 0;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    // Picks up the current mesh first. The result is ignored, since Place decides again for the
    // new position; a destination already set is kept and replanned from there.
    Sync();
    return steering_->mesh && Place(position);
}

Vector3 NavMeshAgent::destination() const {
    return steering_->wantsPath ? steering_->destination : transform().position();
}
bool NavMeshAgent::hasPath() const {
    return steering_->hasPath();
}
bool NavMeshAgent::pathPending() const {
    return steering_->wantsPath && !steering_->planned;
}
NavMeshPathStatus NavMeshAgent::pathStatus() const {
    return steering_->status;
}
float NavMeshAgent::remainingDistance() const {
    return steering_->hasPath() ? steering_->Remaining() : 0;
}
Vector3 NavMeshAgent::steeringTarget() const {
    const Steering& s = *steering_;
    return s.hasPath() && s.cornerCount > 0 ? s.corners[0] : transform().position();
}
Vector3 NavMeshAgent::velocity() const {
    return steering_->velocity;
}
bool NavMeshAgent::isOnNavMesh() const {
    return steering_->placed && steering_->mesh;
}

void NavMeshAgent::OnEnable() {
    Sync();
}

void NavMeshAgent::OnDisable() {
    ResetPath();
    // Makes the next Sync place the agent wherever the object is by then.
    steering_->placed = false;
    steering_->currentSpeed = 0;
    steering_->velocity = Vector3(0);
}

void NavMeshAgent::Update() {
    if (!Sync()) return;
    if (steering_->wantsPath && !steering_->planned) Plan();
    Move(Time::deltaTime());
}

void NavMeshAgent::Move(float dt) {
    Steering& s = *steering_;
    // Cleared first, so that each early return below leaves a standing agent's velocity.
    s.velocity = Vector3(0);
    if (dt <= 0) return;
    if (!s.hasPath()) {
        s.currentSpeed = 0;
        return;
    }
    s.FindCorners();
    const float ahead = s.Remaining() - stoppingDistance;
    float wanted = isStopped || ahead <= 0 ? 0 : speed;
    // From v² = 2ad, the highest speed that can still brake to 0 in the distance ahead. With
    // acceleration 8 and 0.25 m left that is 2 m/s; at speed 3.5 braking starts about 0.77 m
    // before the stop.
    if (autoBraking) wanted = std::min(wanted, std::sqrt(2 * acceleration * std::max(ahead, 0.0f)));
    s.currentSpeed = math::MoveTowards(s.currentSpeed, wanted, acceleration * dt);
    if (ahead <= 0) s.currentSpeed = 0;
    // Capped by the distance ahead, so a long frame cannot carry the agent past its stopping
    // point.
    float left = std::min(s.currentSpeed * dt, std::max(ahead, 0.0f));
    if (left <= 0 || s.cornerCount == 0) return;

    const Vector3 from = s.position();
    Vector3 to = from;
    // Spends the step along the corners, so a fast agent rounds several in one frame. With 1.5 m
    // to go and legs of 1 m and 3 m, it passes the first corner and covers 0.5 of the 3 m.
    for (int i = 0; i < s.cornerCount && left > 0; ++i) {
        const float d = math::Distance(to, s.corners[i]);
        if (d > left) {
            to += (s.corners[i] - to) * (left / d);
            left = 0;
        } else {
            to = s.corners[i];
            left -= d;
        }
    }
    // The corridor slides the move along the mesh and drops polygons left behind, so the position
    // reached may differ from `to`. Velocity and turning use the position reached.
    s.corridor.movePosition(&to.x, &s.mesh->query(), &s.mesh->filter());
    Vector3 now = s.position();
    if (const auto height = s.mesh->HeightAt(s.corridor.getFirstPoly(), now)) now.y = *height;
    s.velocity = (now - from) / dt;
    Turn(now - from, dt);
    transform().SetPosition(now);
    s.written = transform().position();
    // The corners are stale after the move; remainingDistance and steeringTarget read them until
    // the next frame.
    s.FindCorners();
}

void NavMeshAgent::Turn(const Vector3& direction, float dt) {
    const Vector3 flat(direction.x, 0, direction.z);
    // A step under about 0.00001 m on the ground plane gives no usable facing, so the rotation
    // stays.
    if (math::SqrMagnitude(flat) < 1e-10f) return;
    transform().SetRotation(
        math::RotateTowards(transform().rotation(), math::LookRotation(flat), angularSpeed * dt));
}

// Exposes the settings and ResetPath by name; the running state in Steering is not registered.
LONGSHOT_REGISTER_TYPE(NavMeshAgent) {
    type.Base<Component>();
    type.Field("speed", &NavMeshAgent::speed);
    type.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    type.Field("acceleration", &NavMeshAgent::acceleration);
    type.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    type.Field("autoBraking", &NavMeshAgent::autoBraking);
    type.Field("isStopped", &NavMeshAgent::isStopped);
    type.Operation("ResetPath", &NavMeshAgent::ResetPath);
}

}  // namespace engine
