#pragma once
#include "engine/core/GameObject.h"

namespace game {

class Game_Controller;

// Fills the level setup's empty per-level arrays from the level records: a root per level with
// its start marker, and a group per level whose animals come from the species prefabs. Only the
// played level's group is instantiated; the other groups stay empty, as nothing plays them.
void BuildLevelsFromRecords(Game_Controller& controller, engine::Transform& under, int played);

// Puts the played level's start marker and animals on the ground of the active environment:
// record heights are above the terrain.
void GroundLevel(Game_Controller& controller, int level);

// Blows the level record's crosswind through the scene's ballistic environment.
void ApplyLevelWind(int level);

// The species prefab of a record's species name ("boar" -> "prefabs/animals/Boar.json").
std::string SpeciesPrefab(std::string_view species);

}  // namespace game
