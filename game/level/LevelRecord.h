#pragma once
// One level as a file, assets/levels/NN.json: the quota, the countdown, where the player stands,
// the story line, the environment and the group of animals.
//   {"type": "LevelRecord", "quota": 1, "timeLimit": 120, "environment": 0,
//    "startPosition": [0, 0, 0], "startAngles": [0, 0, 0], "story": "...",
//    "animals": [{"species": "boar", "position": [0, 0, 40], "wanderMin": [-10, 30],
//                 "wanderMax": [10, 50], "walkSpeed": 1, "chargeSpeed": 11, "chargeRange": 25}]}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "game/state/LevelNumber.h"

namespace game {

// One animal of a level's group. Positions are world x, z (y is height above the ground); the
// animal wanders inside the rectangle and charges a player who comes within the range.
struct LevelAnimal {
    std::string species;
    engine::Vector3 position{0, 0, 0};
    engine::Vector2 wanderMin{0, 0};
    engine::Vector2 wanderMax{0, 0};
    float walkSpeed = 1;     // m/s
    float chargeSpeed = 8;   // m/s
    float chargeRange = 30;  // metres
    static void Describe(engine::FieldTable<LevelAnimal>& t);
};

class LevelRecord : public engine::Asset {
public:
    int quota = 0;
    float timeLimit = 120;  // seconds of game time
    int environment = 0;    // 0 temperate forest, 1 savanna, 2 snowy highlands
    engine::Vector3 startPosition{0, 0, 0};
    engine::Vector3 startAngles{0, 0, 0};  // Euler degrees
    std::string story;
    float windSpeed = 0;  // km/h of crosswind
    std::vector<LevelAnimal> animals;

    // The record of a level (1 to 15) from assets/levels/NN.json, checked: every field that
    // cannot be played as written gets a line naming the file and the field. Null when the
    // file cannot be read or the level number is out of range.
    static std::shared_ptr<LevelRecord> Load(int level);
    static std::string FileOf(int level);  // "levels/07.json"
    // Lines for the fields that cannot be played; true when there were none.
    bool Check(int level) const;
};

// The environment the level setup selects for a level: 1, 6, 9, 12, 15 the forest; 2, 4, 8, 10, 13
// the savanna; 3, 5, 7, 11, 14 the highlands. -1 outside 1 to 15.
int LevelEnvironment(int level);
// Whether a species lives in an environment (the forest and the highlands share theirs).
bool SpeciesLivesIn(std::string_view species, int environment);

}  // namespace game
