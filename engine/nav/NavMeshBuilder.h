#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavMesh;

// How a navmesh is cut from the level: the agent it is made for and the voxel size.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float maxClimb = 0.4f;  // highest step the agent walks up, metres
    float maxSlope = 45;    // steepest walkable ground, degrees
    float cellSize = 0.3f;  // horizontal voxel size; the vertical one is half of it
    int tileCells = 64;     // tile side in voxels
    friend bool operator==(const NavMeshBuildSettings&, const NavMeshBuildSettings&) = default;
};

// A solid obstacle whose inside is not walkable: its footprint (a convex polygon in x, z,
// counter-clockwise seen from above) between two heights.
struct NavVolume {
    std::vector<Vector2> footprint;
    float minY = 0;
    float maxY = 0;
    friend bool operator==(const NavVolume&, const NavVolume&) = default;
};

// World-space triangles (three indices each) and volumes a navmesh is baked from.
struct NavMeshSources {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<NavVolume> volumes;

    // Ground: the triangle is walkable seen from above whatever its winding.
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    // The same, of vertices already in the list.
    void AddTriangle(int a, int b, int c);
    // A closed convex shape: its surface facing out, and its inside as a volume.
    void AddConvex(const std::vector<Vector3>& points, const std::vector<int>& triangles);
    friend bool operator==(const NavMeshSources&, const NavMeshSources&) = default;
};

// How far around an agent's position its mesh is searched for the polygon it stands on.
Vector3 AgentExtents(const NavMeshBuildSettings& settings);

// Bakes a tiled navmesh; null when nothing walkable comes out of the sources.
std::shared_ptr<NavMesh> BuildNavMesh(const NavMeshBuildSettings& settings,
                                      const NavMeshSources& sources);

}  // namespace engine
