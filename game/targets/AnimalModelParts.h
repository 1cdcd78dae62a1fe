#pragma once
// The surfaces of each part of an animal, in that part's local space at rest.
#include <array>
#include <memory>

#include "engine/render/Mesh.h"
#include "game/targets/AnimalModelRig.h"

namespace game::animal {

using MeshPtr = std::shared_ptr<engine::render::Mesh>;

MeshPtr TorsoMesh(const Rig& rig);
MeshPtr NeckMesh(const Rig& rig);
MeshPtr HeadMesh(const Rig& rig);
MeshPtr UpperLegMesh(const Rig& rig, const Leg& leg);
MeshPtr LowerLegMesh(const Rig& rig, const Leg& leg);
MeshPtr TailMesh(const Rig& rig);
// In a frame upright in the world at rest, at the ear's root; `left` mirrors it.
MeshPtr EarMesh(const Rig& rig, bool left);
// The species' own parts; null when the species has none.
MeshPtr ManeMesh(const Rig& rig);      // in Neck space
MeshPtr AntlersMesh(const Rig& rig);   // upright frame on the skull
MeshPtr HornsMesh(const Rig& rig);     // upright frame on the nose
MeshPtr TusksMesh(const Rig& rig);     // upright frame at the mouth
MeshPtr TrunkMesh(const Rig& rig, int segment);  // along +z of that segment

// Where the species' parts sit in Head space.
Vector3 EarRoot(const Rig& rig, bool left);
Vector3 AntlersRoot(const Rig& rig);
Vector3 HornsRoot(const Rig& rig);
Vector3 TusksRoot(const Rig& rig);

}  // namespace game::animal
