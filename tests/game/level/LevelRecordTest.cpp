/*
 * Writes a level file into a temporary folder, loads it through LevelRecord::Load and checks both
 * the record that comes back and the lines that were logged. The fixture starts from one complete
 * level and changes a single field, so a logged line can be traced to that field. The resource
 * root and the loaded resources are shared state, so the fixture sets the root and unloads before
 * it loads. The other tests check the table from level to environment, and walk levels 1 to 15 in
 * order while carrying the previous level's distance, time and group size forward.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "game/level/LevelRecord.h"
#include "tests/support/TestWorld.h"

namespace {

using game::LevelRecord;

class LevelRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test processes that run at the same time out of each other's
        // files. Tests within one process reuse the name, so TearDown has to remove the folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("longshot-levels-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "levels");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Level 1's file with one field replaced (or added), read from a folder of its own.
    std::shared_ptr<LevelRecord> LoadWith(const std::string& key, const engine::Json& value) {
        // The values agree with each other: quota 1 matches the one animal, z 40 lies between 35
        // and 45, and the charge speed 8 is above the walk speed 0.5. Keep it so, or a case would
        // log more than the fault it is about.
        engine::Json doc = engine::Json::parse(R"({"type": "LevelRecord", "quota": 1,
          "timeLimit": 120, "environment": 0, "startPosition": [0, 0, 0],
          "startAngles": [0, 0, 0], "story": "A boar.", "animals": [{"species": "boar",
          "position": [0, 0, 40], "wanderMin": [-5, 35], "wanderMax": [5, 45],
          "walkSpeed": 0.5, "chargeSpeed": 8, "chargeRange": 20}]})");
        // The prefix is seven characters long, so "animal.species" sets "species" on the first
        // animal. The key "animals" has no dot and replaces the whole array.
        if (key.starts_with("animal."))
            doc["animals"][0][key.substr(7)] = value;
        else
            doc[key] = value;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Load reads the file.
        std::ofstream(folder_ / "levels/01.json") << doc.dump();
        engine::Resources::SetRoot(folder_);
        // Each case rewrites the same path, so whatever was loaded for the previous case has to be
        // dropped first.
        engine::Resources::UnloadAll();
        return LevelRecord::Load(1);
    }

    testing_support::TestWorld world_;
    std::filesystem::path folder_;
};

// A faulty field is logged but still gives a record, which is why each case asserts both. Some
// expected texts stop in mid-sentence and pin only the file, the field and the start of the
// reason. The wanderMax case is reported under wanderMin: x then runs from -5 to -5, an area
// without width.
TEST_F(LevelRecordTest, FieldsThatCannotBePlayedAreNamedWithTheFile) {
    const struct {
        const char* key;
        engine::Json value;
        const char* line;
    } cases[] = {
        {"quota", 2, "levels/01.json: quota: 2 differs from the group of 1 animals"},
        {"timeLimit", 0, "levels/01.json: timeLimit: must be more than 0 seconds"},
        {"environment", 1, "levels/01.json: environment: 1 is not the level's environment 0"},
        {"story", "", "levels/01.json: story: is empty"},
        {"windSpeed", -3, "levels/01.json: windSpeed: must not be negative"},
        {"animals", engine::Json::array(), "levels/01.json: animals: a level needs at least one"},
        {"animal.species", "zebra",
         "levels/01.json: animals[0].species: \"zebra\" does not live in environment 0"},
        {"animal.wanderMax", {-5, 50}, "levels/01.json: animals[0].wanderMin: the wander"},
        {"animal.position", {0, 0, 90}, "levels/01.json: animals[0].position: lies outside"},
        {"animal.walkSpeed", 0, "levels/01.json: animals[0].walkSpeed: must be more than 0"},
        {"animal.chargeSpeed", 0.2, "levels/01.json: animals[0].chargeSpeed: is slower"},
        {"animal.chargeRange", -1, "levels/01.json: animals[0].chargeRange: must be more"},
        // Wrong kinds of value and unknown names, reported by the type table as scene files are.
        {"quota", "three", "levels/01.json: (root): quota: expected a number"},
        {"startPosition", {1, 2}, "levels/01.json: (root): startPosition: expected [x, y, z]"},
        {"qouta", 1, "levels/01.json: (root): qouta: unknown field"},
        {"animal.sped", 1, "levels/01.json: (root): animals.sped: unknown field"},
    };
    for (const auto& c : cases) {
        // Keys such as "quota" come up twice, so lines left from an earlier case must not satisfy
        // this one.
        world_.log().Clear();
        auto record = LoadWith(c.key, c.value);
        ASSERT_NE(record, nullptr) << c.key;
        EXPECT_TRUE(world_.log().Contains(c.line)) << c.key << ": " << world_.log().Lines().size()
                                                   << " lines, first: "
                                                   << (world_.log().Lines().empty()
                                                           ? ""
                                                           : world_.log().Lines()[0].text);
    }
}

TEST_F(LevelRecordTest, ALevelOutOfRangeOrAMissingFileGivesNoRecord) {
    // 0 and 16 are the nearest numbers outside the range 1 to 15.
    for (int level : {0, 16, -1}) {
        EXPECT_EQ(LevelRecord::Load(level), nullptr);
        EXPECT_TRUE(world_.log().Contains("No level " + std::to_string(level)));
    }
    // SetUp made the folder but no file, so level 2 is in range and fails only because its file is
    // absent.
    engine::Resources::SetRoot(folder_);
    EXPECT_EQ(LevelRecord::Load(2), nullptr);
    EXPECT_TRUE(world_.log().Contains("levels/02.json"));
}

TEST(LevelEnvironmentTest, LevelsFollowTheSetupTable) {
    // Entry level - 1 belongs to the level: level 4 reads expected[3], which is 1.
    const int expected[] = {0, 1, 2, 1, 2, 0, 2, 1, 0, 1, 2, 0, 1, 2, 0};
    for (int level = 1; level <= 15; ++level)
        EXPECT_EQ(game::LevelEnvironment(level), expected[level - 1]) << level;
    EXPECT_EQ(game::LevelEnvironment(0), -1);
    EXPECT_EQ(game::LevelEnvironment(16), -1);
}

// The authored levels: every one loads clean, and the hunt gets harder level by level.
TEST(AuthoredLevelsTest, DifficultyGrowsFromNearAndStillToFarAndFast) {
    testing_support::TestWorld world;
    // These starting values let level 1 pass each comparison with a previous level.
    float lastDistance = 0, lastTime = 1e9f;
    size_t lastGroup = 0;
    for (int level = 1; level <= 15; ++level) {
        auto record = LevelRecord::Load(level);
        ASSERT_NE(record, nullptr) << level;
        float nearest = 1e9f;
        for (const auto& a : record->animals) {
            // Only the distance over the ground counts: an offset of (30, 5, 40) gives 50.
            const engine::Vector3 d = a.position - record->startPosition;
            nearest = std::min(nearest, std::hypot(d.x, d.z));
        }
        // The distance has to grow with every level, while the time limit and the group size may
        // stay equal.
        EXPECT_GT(nearest, lastDistance) << "level " << level;
        EXPECT_LE(record->timeLimit, lastTime) << "level " << level;
        EXPECT_GE(record->animals.size(), lastGroup) << "level " << level;
        lastDistance = nearest;
        lastTime = record->timeLimit;
        lastGroup = record->animals.size();
        if (level == 1) {
            EXPECT_NEAR(nearest, 40, 2);
        }
    }
    EXPECT_GE(lastDistance, 300);
    // Load reports a faulty field only in the log, so a single line from any of the fifteen loads
    // fails the test.
    for (const auto& line : world.log().Lines()) ADD_FAILURE() << line.text;
}

}  // namespace
