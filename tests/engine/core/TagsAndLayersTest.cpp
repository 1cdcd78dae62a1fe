/*
 * Checks the table that gives tags and layers their names: what a new engine starts with, how a
 * faulty table file is reported, and whether the project's own scenes and prefabs use only names
 * from it. The faulty files are written to a temporary resource root, while the last test walks
 * the real asset folders. Layer names live in static state, so a TestWorld has to be built first
 * to bring in the project's table.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

TEST(TagsAndLayersTest, AnEngineStartsWithTheProjectTable) {
    // Set before the engine exists, on an index the project table also uses. Starting the engine
    // must replace the name, not add to what was there.
    LayerMask::SetLayerName(11, "Stale");
    TestWorld world;
    const struct {
        const char* name;
        int layer;
    } layers[] = {{"Default", 0}, {"UI", 5},      {"Bullets", 8},
                  {"Animals", 9}, {"Player", 10}, {"CanvasIcons", 11}};
    for (const auto& l : layers) EXPECT_EQ(LayerMask::NameToLayer(l.name), l.layer) << l.name;
    // -1 is the answer for a name that no layer has.
    EXPECT_EQ(LayerMask::NameToLayer("Stale"), -1);
    for (const char* tag : {"Untagged", "MainCamera", "Player", "Animal", "Bullet"})
        EXPECT_TRUE(TagsAndLayers::IsTag(tag)) << tag;
    // Tags and layers are separate lists: "Animals" is a layer, and the matching tag is "Animal".
    EXPECT_FALSE(TagsAndLayers::IsTag("Animals"));
}

TEST(TagsAndLayersTest, ABadTableIsLoggedAndLeavesTheNamesItCouldNotGive) {
    TestWorld world;
    const fs::path dir =
        fs::temp_directory_path() / ("longshot_layers_" + std::to_string(::getpid()));
    fs::create_directories(dir / "config");
    Resources::AddRoot(dir);
    // The cases go from text that does not parse to single bad entries: index 8 given twice, and
    // index 32, one past the last layer. A null text means that no file is written.
    const struct {
        const char* file;
        const char* text;
        const char* logged;
    } cases[] = {
        {"config/broken.json", "{\"tags\": [", "config/broken.json: not a JSON object"},
        {"config/nolayers.json", R"({"tags": ["Player"]})",
         "config/nolayers.json: \"layers\" is missing or not a list"},
        {"config/twice.json",
         R"({"tags": [], "layers": [{"index": 8, "name": "A"}, {"index": 8, "name": "B"}]})",
         "config/twice.json: a layer needs an unused index from 0 to 31 and a name"},
        {"config/range.json", R"({"tags": [], "layers": [{"index": 32, "name": "A"}]})",
         "config/range.json: a layer needs an unused index"},
        {"config/missing.json", nullptr, "config/missing.json: the tag and layer table is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.text) std::ofstream(dir / c.file) << c.text;
        world.log().Clear();
        EXPECT_FALSE(TagsAndLayers::Load(c.file));
        EXPECT_TRUE(world.log().Contains(c.logged));
        // The project's name must survive each failed load, so a bad table cannot leave the engine
        // without its layers.
        EXPECT_EQ(LayerMask::NameToLayer("CanvasIcons"), 11);
    }
    fs::remove_all(dir);
}

// Every tag and layer an asset file gives an object is one the table names.
void CheckNames(const Json& j, const std::string& file) {
    // Only objects with a name are checked, as "tag" and "layer" could mean something else
    // elsewhere. Values that are not strings are passed over.
    if (j.is_object() && j.contains("name")) {
        if (auto t = j.find("tag"); t != j.end() && t->is_string()) {
            EXPECT_TRUE(TagsAndLayers::IsTag(t->get<std::string>())) << file << ": " << *t;
        }
        if (auto l = j.find("layer"); l != j.end() && l->is_string()) {
            EXPECT_GE(LayerMask::NameToLayer(l->get<std::string>()), 0) << file << ": " << *l;
        }
    }
    // Iterating a JSON object visits its values, so children at any depth are reached. The test
    // for a structured value ends the recursion: iterating a plain number or string would yield
    // that same value again, without end.
    if (j.is_structured())
        for (const Json& child : j) CheckNames(child, file);
}

TEST(TagsAndLayersTest, ScenesAndPrefabsUseNamesFromTheTable) {
    TestWorld world;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& entry : fs::recursive_directory_iterator(Resources::root() / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // The last argument turns exceptions off, so a file that does not parse gives a
            // discarded value, and the assertion can name the file.
            const Json doc = Json::parse(in, nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << entry.path();
            CheckNames(doc, entry.path().string());
        }
}

}  // namespace
