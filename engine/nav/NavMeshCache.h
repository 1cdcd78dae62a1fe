#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMesh;

// Baked navmeshes kept on disk between runs, so a level's first load in a process reads its
// mesh instead of baking it. A file is named after a hash of exactly what the mesh was baked
// from (settings and sources); inside it carries that hash again, the file format and the
// Detour version, and a checksum of its tiles. A file that is missing, stale or damaged is
// said in one log line, and the caller bakes again; nothing in a file can crash the game.
//
// A file, in the machine's byte order (it never leaves the machine that wrote it):
//   "LSNAVMSH", u32 format, u32 Detour version, u64 hash high, u64 hash low,
//   u64 payload size, u64 payload checksum (XXH3-64), then the payload:
//   f32 origin[3], f32 tile width, f32 tile height, i32 max tiles, i32 max polygons,
//   i32 tile count, and per tile i32 size and Detour's tile data.
class NavMeshCache {
public:
    // The folder of the cache files; none (the default) keeps nothing on disk.
    static void SetFolder(std::optional<std::filesystem::path> folder);
    static const std::optional<std::filesystem::path>& folder();

    // The file for a bake of these sources with these settings; none without a folder.
    static std::optional<std::filesystem::path> FileFor(const NavMeshBuildSettings& settings,
                                                        const NavMeshSources& sources);
    // The kept mesh of exactly this bake, or null (with the line saying why).
    static std::shared_ptr<NavMesh> Load(const NavMeshBuildSettings& settings,
                                         const NavMeshSources& sources);
    // Keeps a freshly baked mesh; a file that cannot be written is said, and the game goes on.
    static void Save(const NavMeshBuildSettings& settings, const NavMeshSources& sources,
                     const NavMesh& mesh);

    // Bumped whenever the bake or the file layout changes what a file holds.
    static constexpr unsigned kFormatVersion = 1;
    // Files kept in the folder; the oldest beyond this go when a new one is written.
    static constexpr int kMaxFiles = 32;
};

}  // namespace engine
