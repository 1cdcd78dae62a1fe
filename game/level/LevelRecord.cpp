/*
 * Reads a level's JSON record and logs what in it cannot be played. Load turns the level number
 * into a file name, fetches the record and hands it to Check, which holds it against two fixed
 * tables: the environment of each level and the species of each environment. The Describe and
 * registration blocks tie members to the field names used in the file.
 */
#include "game/level/LevelRecord.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void LevelAnimal::Describe(engine::FieldTable<LevelAnimal>& t) {
    t.Field("species", &LevelAnimal::species)
        .Field("position", &LevelAnimal::position)
        .Field("wanderMin", &LevelAnimal::wanderMin)
        .Field("wanderMax", &LevelAnimal::wanderMax)
        .Field("walkSpeed", &LevelAnimal::walkSpeed)
        .Field("chargeSpeed", &LevelAnimal::chargeSpeed)
        .Field("chargeRange", &LevelAnimal::chargeRange);
}

int LevelEnvironment(int level) {
    static constexpr std::array<int, kLevelCount> kEnvironment = {0, 1, 2, 1, 2, 0, 2, 1,
                                                                  0, 1, 2, 0, 1, 2, 0};
    // The range test comes before the lookup because levels count from 1 and the table from 0:
    // level 7 reads entry 6, which is 2, while level 0 or 16 never touches the array.
    return level >= 1 && level <= kLevelCount ? kEnvironment[level - 1] : -1;
}

bool SpeciesLivesIn(std::string_view species, int environment) {
    static constexpr std::array<std::string_view, 5> kWoods = {"bear", "boar", "fox", "stag",
                                                               "wolf"};
    static constexpr std::array<std::string_view, 5> kSavanna = {"elephant", "hippo", "lion",
                                                                 "rhino", "zebra"};
    // Everything but 1 picks the woods list here, even -1 or 3; the range test in the return is
    // what turns such values away.
    const auto& list = environment == 1 ? kSavanna : kWoods;
    return (environment >= 0 && environment <= 2) &&
           std::find(list.begin(), list.end(), species) != list.end();
}

std::string LevelRecord::FileOf(int level) {
    char name[32];
    // Two digits with a leading zero, so level 7 gives "levels/07.json". The longest int still
    // fits the 32 characters.
    std::snprintf(name, sizeof name, "levels/%02d.json", level);
    return name;
}

// Runs through every rule without stopping at the first failure, so one load lists all the
// problems of a file. The level is needed for the file name in the messages and for the expected
// environment.
bool LevelRecord::Check(int level) const {
    const std::string file = FileOf(level);
    bool ok = true;
    auto bad = [&](const std::string& field, const std::string& problem) {
        engine::Log::Error(file + ": " + field + ": " + problem);
        ok = false;
    };
    if (quota != static_cast<int>(animals.size()))
        bad("quota", std::to_string(quota) + " differs from the group of " +
                         std::to_string(animals.size()) + " animals");
    if (animals.empty()) bad("animals", "a level needs at least one animal");
    // Written as a negated comparison so that NaN fails too; the speed and range tests below do
    // the same.
    if (!(timeLimit > 0)) bad("timeLimit", "must be more than 0 seconds");
    if (environment != LevelEnvironment(level))
        bad("environment", std::to_string(environment) + " is not the level's environment " +
                               std::to_string(LevelEnvironment(level)));
    if (story.empty()) bad("story", "is empty");
    if (windSpeed < 0) bad("windSpeed", "must not be negative");
    for (size_t i = 0; i < animals.size(); ++i) {
        const LevelAnimal& a = animals[i];
        const std::string where = "animals[" + std::to_string(i) + "].";
        // Tested against the record's own environment, not the table's, so a wrong environment can
        // also bring a line for each animal.
        if (!SpeciesLivesIn(a.species, environment))
            bad(where + "species", "\"" + a.species + "\" does not live in environment " +
                                       std::to_string(environment));
        // The rectangle's y is world z. With wanderMin (-10, 30) and wanderMax (10, 50), an animal
        // at z 40 passes and one at z 55 fails; the edges count as inside. The position is judged
        // only when the rectangle has an area, since no point could lie in an empty one.
        if (a.wanderMin.x >= a.wanderMax.x || a.wanderMin.y >= a.wanderMax.y)
            bad(where + "wanderMin", "the wander rectangle is empty");
        else if (a.position.x < a.wanderMin.x || a.position.x > a.wanderMax.x ||
                 a.position.z < a.wanderMin.y || a.position.z > a.wanderMax.y)
            bad(where + "position", "lies outside the wander rectangle");
        if (!(a.walkSpeed > 0)) bad(where + "walkSpeed", "must be more than 0");
        if (!(a.chargeSpeed >= a.walkSpeed)) bad(where + "chargeSpeed", "is slower than the walk");
        if (!(a.chargeRange > 0)) bad(where + "chargeRange", "must be more than 0");
    }
    return ok;
}

std::shared_ptr<LevelRecord> LevelRecord::Load(int level) {
    if (level < 1 || level > kLevelCount) {
        engine::Log::Error("No level " + std::to_string(level) + " (levels run from 1 to 15)");
        return nullptr;
    }
    auto record = engine::Resources::Load<LevelRecord>(FileOf(level));
    // The result is dropped on purpose of the flow: a record with faults is logged and still
    // returned, so a non-null pointer does not mean that the check passed.
    if (record) record->Check(level);
    return record;
}

}  // namespace game

using game::LevelRecord;
LONGSHOT_REGISTER_TYPE(LevelRecord) {
    type.Base<engine::Asset>();
    type.Field("quota", &LevelRecord::quota);
    type.Field("timeLimit", &LevelRecord::timeLimit);
    type.Field("environment", &LevelRecord::environment);
    type.Field("startPosition", &LevelRecord::startPosition);
    type.Field("startAngles", &LevelRecord::startAngles);
    type.Field("story", &LevelRecord::story);
    type.Field("windSpeed", &LevelRecord::windSpeed);
    type.Field("animals", &LevelRecord::animals);
}
