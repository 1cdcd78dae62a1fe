#pragma once
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

// What the active scenes offer a navmesh: terrain heightfields as ground, and the box, sphere,
// capsule and mesh colliders that stand still (no dynamic body moves them) as obstacles.
// Triggers, character controllers and inactive or disabled components are left out.
NavMeshSources CollectNavGeometry();

}  // namespace engine
