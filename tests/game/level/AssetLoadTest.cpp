// Every scene, prefab, material and level file of the game loads without a warning: a typo in
// a field name or a broken reference shows up here rather than as a log line in play.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/store/PlayerPrefs.h"
#include "game/level/LevelRecord.h"
#include "sdk/analytics/AnalyticsLibrary.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// Asset paths ("prefabs/scenery/Pine.json") of the JSON files below a folder of the assets.
std::vector<std::string> AssetFiles(const std::string& folder) {
    const fs::path root = LONGSHOT_ASSETS_DIR;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// The generated sounds are found through the build's own folder: scenes name them. The saved
// keys and the analytics library are open, as in the game, and the keys hold the level a player
// chose before the gameplay scene.
class AssetWorld : public testing_support::TestWorld {
public:
    AssetWorld() {
        engine::Resources::AddRoot(LONGSHOT_GENERATED_ASSETS_DIR);
        fs::remove_all(store_);
        engine::PlayerPrefs::Open(store_);
        engine::PlayerPrefs::SetInt("levelConditions", 1);
        sdk::AnalyticsLibrary::OpenInMemory({});
    }
    ~AssetWorld() {
        sdk::AnalyticsLibrary::Close();
        engine::PlayerPrefs::Close();
        fs::remove_all(store_);
    }

private:
    fs::path store_ = fs::temp_directory_path() / ("longshot_assets_" + std::to_string(::getpid()));
};

void ExpectNoWarnings(testing_support::TestWorld& world, const std::string& file) {
    for (const auto& line : world.log().Lines())
        if (line.level != engine::LogLevel::Info) ADD_FAILURE() << file << ": " << line.text;
}

TEST(AssetLoadTest, EverySceneLoadsWithoutAWarning) {
    const auto scenes = AssetFiles("scenes");
    ASSERT_FALSE(scenes.empty());
    for (const std::string& file : scenes) {
        AssetWorld world;
        EXPECT_TRUE(world.LoadScene(fs::path(file).stem().string())) << file;
        world.Step();
        ExpectNoWarnings(world, file);
    }
}

TEST(AssetLoadTest, EveryPrefabBuildsWithoutAWarning) {
    for (const std::string& file : AssetFiles("prefabs")) {
        AssetWorld world;
        const engine::Json scene = {{"objects", {{{"prefab", file}}}}};
        EXPECT_TRUE(world.LoadSceneJson(scene.dump())) << file;
        EXPECT_NE(engine::GameObject::Find(
                      engine::Resources::Load<engine::Prefab>(file)->tree.value("name", "")),
                  nullptr)
            << file;
        ExpectNoWarnings(world, file);
    }
}

// Copies after the first follow the plan the first one left: every prefab's second copy has
// the tree of its first, compared as built, before either wakes.
TEST(AssetLoadTest, EveryPrefabsSecondCopyHasTheTreeOfItsFirst) {
    for (const std::string& file : AssetFiles("prefabs")) {
        AssetWorld world;
        engine::GameObject* holder = world.Create("Holder");
        holder->SetActive(false);
        const auto prefab = engine::Resources::Load<engine::Prefab>(file);
        ASSERT_NE(prefab, nullptr) << file;
        const engine::GameObject* first = engine::Instantiate(*prefab, &holder->transform());
        const engine::GameObject* second = engine::Instantiate(*prefab, &holder->transform());
        ASSERT_TRUE(first && second) << file;
        EXPECT_EQ(testing_support::Outline(*second), testing_support::Outline(*first)) << file;
    }
}

TEST(AssetLoadTest, EveryMaterialAndLevelReadsWithoutAWarning) {
    AssetWorld world;
    for (const std::string& file : AssetFiles("materials"))
        EXPECT_NE(engine::Resources::Load<engine::render::Material>(file), nullptr) << file;
    const auto levels = AssetFiles("levels");
    EXPECT_EQ(levels.size(), static_cast<size_t>(game::kLevelCount));
    for (int level = 1; level <= game::kLevelCount; ++level)
        EXPECT_NE(game::LevelRecord::Load(level), nullptr) << level;
    ExpectNoWarnings(world, "materials and levels");
}

}  // namespace
