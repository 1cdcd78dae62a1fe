// Scene and config files of the wrong shape: every fault is a named log line and the load goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/core/Config.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

enum class Gear { Low = 0, High = 1 };

// The defaults matter: when a scene value is refused, the field is expected to keep what is set
// here.
class Gauge : public Component {
public:
    float level = 1;
    Gear gear = Gear::Low;
};

}  // namespace

LONGSHOT_ENUM_NAMES(Gear, {"Low", Gear::Low}, {"High", Gear::High});

namespace {
LONGSHOT_REGISTER_TYPE(Gauge) {
    type.Base<Component>();
    type.Field("level", &Gauge::level);
    type.Field("gear", &Gauge::gear);
}

// Nested("[", "1", "]", 2) gives [[1]]. With an object as the inner text, the result holds depth +
// 1 objects.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

class LoaderInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test runs going on at the same time out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("longshot_input_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Lets the tests load the files they write by bare name, such as "deep.json".
        Resources::AddRoot(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const std::string& rel, const std::string& text) {
        // The stream is a temporary, so it closes at the end of this statement and the text is on
        // disk before the path is handed out.
        std::ofstream(dir / rel) << text;
        return dir / rel;
    }
    // The object, then a sibling that must still be built after it.
    bool LoadWithSibling(const std::string& object) {
        return world.LoadSceneJson(R"({"objects": [)" + object + R"(, {"name": "Next"}]})");
    }
    GameObject* Find(const char* path) { return world.engine().activeScene().FindPath(path); }

    TestWorld world;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(LoaderInputTest, ValuesOfTheWrongKindAreNamedAndTheRestStillLoads) {
    struct Case {
        const char* object;
        const char* expected;
    };
    // Each line names the document, the object's path, the field and the problem; an object whose
    // own name is unusable is reported under its parent, here (root). 1e39 is a valid double but
    // above the largest float, about 3.4e38. 4294967297 is 2^32 + 1, which would turn into layer 1
    // if cut to 32 bits. A rotation of length 0 cannot be normalized.
    const Case cases[] = {
        {R"({"name": 5})", "test.json: (root): name: expected a string, found a number"},
        {R"({"name": null})", "test.json: (root): name: expected a string, found null"},
        {R"({"name": "A", "rect": "yes"})", "test.json: A: rect: expected true or false, found a string"},
        {R"({"name": "A", "tag": []})", "test.json: A: tag: expected a string, found a list"},
        {R"({"name": "A", "active": {}})",
         "test.json: A: active: expected true or false, found an object"},
        {R"({"name": "A", "prefab": 3})", "test.json: A: prefab: expected a string, found a number"},
        {R"({"name": "A", "components": [{"type": 7}]})",
         "test.json: A: type: expected a string, found a number"},
        {R"({"name": "A", "components": [{"type": null}]})",
         "test.json: A: type: expected a string, found null"},
        {R"({"name": "A", "components": [{"level": 1}]})", "test.json: A: a component needs a \"type\""},
        {R"({"name": "A", "components": [5]})",
         "test.json: A: components: expected an object, found a number"},
        {R"({"name": "A", "components": [{"type": "Gauge", "enabled": "on"}]})",
         "test.json: A: Gauge.enabled: expected true or false, found a string"},
        {R"({"name": "A", "components": [{"type": "Gauge", "level": "high"}]})",
         "test.json: A: Gauge.level: expected a number, found a string"},
        {R"({"name": "A", "components": [{"type": "Gauge", "level": 1e39}]})",
         "test.json: A: Gauge.level: number out of range"},
        {R"({"name": "A", "layer": 4294967297})", "test.json: A: layer: unknown layer 4294967297"},
        {R"({"name": "A", "children": "B"})", "test.json: A: children: expected a list, found a string"},
        {R"({"name": "A", "transform": {"position": [1, "2", 3]}})",
         "test.json: A: transform.position: expected a number, found a string"},
        {R"({"name": "A", "transform": {"rotation": {"x": 0, "y": 0, "z": 0, "w": 0}}})",
         "test.json: A: transform.rotation: a rotation {x, y, z, w} needs a length above 0"},
    };
    for (const Case& c : cases) {
        // The log belongs to the shared world, so without this a line from an earlier case could
        // satisfy the check.
        world.log().Clear();
        // Loading still reports success: a wrong value costs only the field or component it
        // belongs to.
        EXPECT_TRUE(LoadWithSibling(c.object)) << c.object;
        EXPECT_TRUE(world.log().Contains(c.expected)) << "missing: " << c.expected;
        EXPECT_NE(Find("Next"), nullptr) << c.object;
    }
}

TEST_F(LoaderInputTest, EnumerationsTakeOnlyTheirListedValues) {
    // The values are pasted in without quotes, so they arrive as JSON numbers and pass the check
    // for kind; only the list of named values can turn them away.
    for (const char* value : {"2", "-1", "4", "99", "100000"}) {
        world.log().Clear();
        ASSERT_TRUE(world.LoadSceneJson(
            std::string(R"({"objects": [{"name": "G", "components": [{"type": "Gauge", "gear": )") +
            value + "}]}]}"));
        const Gauge* g = Find("G")->GetComponent<Gauge>();
        EXPECT_EQ(g->gear, Gear::Low) << value;
        EXPECT_TRUE(world.log().Contains(std::string("test.json: G: Gauge.gear: unknown value ") + value))
            << value;
    }
    // A listed number is accepted, which shows that the refusals above concern the value and not
    // the use of numbers.
    ASSERT_TRUE(world.LoadSceneJson(
        R"({"objects": [{"name": "G", "components": [{"type": "Gauge", "gear": 1}]}]})"));
    EXPECT_EQ(Find("G")->GetComponent<Gauge>()->gear, Gear::High);
}

TEST_F(LoaderInputTest, MisspeltKeysAreNamedWithTheirObject) {
    struct Case {
        const char* object;
        const char* expected;
    };
    // A misspelt key in a nested object is reported with the full path, as in A/B, and one inside
    // a component with the component's type.
    const Case cases[] = {
        {R"({"name": "A", "childern": []})", "test.json: A: unknown key \"childern\""},
        {R"({"name": "A", "children": [{"name": "B", "tga": "x"}]})",
         "test.json: A/B: unknown key \"tga\""},
        {R"({"name": "A", "components": [{"type": "Gauge", "levle": 2}]})",
         "test.json: A: Gauge.levle: unknown field"},
    };
    for (const Case& c : cases) {
        world.log().Clear();
        EXPECT_TRUE(LoadWithSibling(c.object)) << c.object;
        EXPECT_TRUE(world.log().Contains(c.expected)) << "missing: " << c.expected;
    }
    // The reverse check: an object that uses the correct keys must not be reported.
    world.log().Clear();
    ASSERT_TRUE(LoadWithSibling(
        R"({"name": "A", "tag": "Untagged", "layer": 0, "active": true, "rect": false,
            "transform": {}, "components": [], "children": []})"));
    EXPECT_FALSE(world.log().Contains("unknown key"));
}

// 100 wrappings around one object make 101 nested objects, of which 64 are kept. As JSON that is
// 203 levels, two per wrapping plus three, so the limit of 256 for whole documents does not step
// in first.
TEST_F(LoaderInputTest, ObjectsNestedPastTheLimitAreLeftOutWithOneLine) {
    const std::string deep = Nested(R"({"name": "L", "children": [)", R"({"name": "L"})", "]}", 100);
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [)" + deep + "]}"));
    // The 37 objects below the limit share one line; the loader does not report each of them.
    EXPECT_EQ(world.log().Count("objects nest deeper than 64 levels"), 1);
    std::string path = "L";
    // Adds 63 names to the first, so path leads to the object on level 64, the deepest one
    // allowed.
    for (int level = 1; level < 64; ++level) path += "/L";
    EXPECT_NE(world.engine().activeScene().FindPath(path), nullptr);
    EXPECT_EQ(world.engine().activeScene().FindPath(path + "/L"), nullptr);
}

TEST_F(LoaderInputTest, DocumentsNestedDeeperThanTheLimitAreRefused) {
    // Thousands of levels would exhaust the stack while building or printing them.
    struct Case {
        std::string object;
        const char* file;
    };
    // Each wrapping in the first case adds an object and a list, so 3000 of them give about 6000
    // levels. The second puts its depth into a plain value, which shows that the limit is not tied
    // to child objects.
    const Case cases[] = {
        {Nested(R"({"name": "L", "children": [)", R"({"name": "L"})", "]}", 3000), "test.json"},
        {R"({"name": "A", "layer": )" + Nested("[", "", "]", 100000) + "}", "test.json"},
    };
    for (const Case& c : cases) {
        world.log().Clear();
        // Unlike a value of the wrong kind, too much depth makes the whole load fail.
        EXPECT_FALSE(world.LoadSceneJson(R"({"objects": [)" + c.object + "]}"));
        EXPECT_TRUE(world.log().Contains(std::string(c.file) + ": nested deeper than 256 levels"));
    }

    // The surrounding objects and lists add 5 levels, so this file is 305 deep and refused, while
    // the one with 200 lists is 205 deep and gets through to the check of the field.
    Write("deep.json", R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "level": )" +
                           Nested("[", "1", "]", 300) + "}]}]}");
    EXPECT_FALSE(SceneLoader::LoadInto(world.engine().activeScene(), "deep.json"));
    EXPECT_TRUE(world.log().Contains("deep.json: nested deeper than 256 levels"));

    Write("fine.json", R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "level": )" +
                           Nested("[", "1", "]", 200) + "}]}]}");
    // A separate scene shows that LoadInto fills whichever scene it is given, not just the active
    // one.
    Scene scene("Fine");
    EXPECT_TRUE(SceneLoader::LoadInto(scene, "fine.json"));
    EXPECT_TRUE(world.log().Contains("fine.json: A: Gauge.level: expected a number, found a list"));
}

TEST_F(LoaderInputTest, OffendingValuesAreQuotedShortAndEscaped) {
    // With the three levels around it this value is 253 deep, just inside the document limit, so
    // it reaches the layer check and has to be quoted.
    ASSERT_TRUE(LoadWithSibling(R"({"name": "A", "layer": )" + Nested("[", "", "]", 250) + "}"));
    ASSERT_TRUE(LoadWithSibling(R"({"name": "B", "layer": ")" + std::string(5000, 'x') + "\"}"));
    // In the raw string the backslashes are left for the JSON parser, which turns them into a real
    // line break and a real escape character. Printed as they are, they could split the log line
    // or change a terminal's colours.
    ASSERT_TRUE(LoadWithSibling(R"({"name": "C", "layer": "two\nlines\u001b[31m"})"));
    int quoted = 0;
    for (const LogLine& line : world.log().Lines()) {
        if (line.text.find("unknown layer") == std::string::npos) continue;
        ++quoted;
        // The three object names are one letter long, so the prefix for A has the right length for
        // B and C as well.
        EXPECT_LE(line.text.size(), std::string("test.json: A: layer: unknown layer ").size() +
                                        kMaxQuoteLength);
        EXPECT_EQ(line.text.find_first_of("\n\x1b"), std::string::npos) << line.text;
    }
    // Without this count the loop would pass even if no line had matched.
    EXPECT_EQ(quoted, 3);
    EXPECT_TRUE(world.log().Contains(R"(C: layer: unknown layer "two\nlines\u001b[31m")"));
}

TEST(JsonReadTest, QuotationsAreBoundedWhateverTheValue) {
    struct Case {
        Json value;
        std::string expected;
    };
    // A byte that is not valid UTF-8 is replaced by U+FFFD and written as an escape. For the 300
    // letters, the opening quote, kMaxQuoteLength - 4 letters and three dots add up to exactly the
    // limit. JSON has no way to write infinity, so words stand in for it.
    const Case cases[] = {
        {Json("plain"), "\"plain\""},
        {Json::parse(R"({"a": [1, 2.5, true, null]})"), R"({"a": [1, 2.5, true, null]})"},
        {Json(std::string("bad \xff byte")), "\"bad \\ufffd byte\""},
        {Json(std::string(300, 'y')), "\"" + std::string(kMaxQuoteLength - 4, 'y') + "..."},
        {Json(std::numeric_limits<double>::infinity()), "a number too large"},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteJson(c.value), c.expected);
    Json deep = Json::array();
    // Builds 100001 nested lists from the inside out. Moving keeps each round cheap; copying would
    // walk the whole structure built so far.
    for (int i = 0; i < 100000; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_EQ(QuoteJson(deep), std::string(kMaxQuoteLength - 3, '[') + "...");
    EXPECT_TRUE(JsonDeeperThan(deep, 256));
    // The deepest path goes through list, list, object and list, which is 4 levels: not deeper
    // than 4, but deeper than 3. Numbers inside do not count as a level.
    EXPECT_FALSE(JsonDeeperThan(Json::parse("[[[1], {\"a\": [2]}]]"), 4));
    EXPECT_TRUE(JsonDeeperThan(Json::parse("[[[1], {\"a\": [2]}]]"), 3));
    // Only one level deep but very long, so the quotation has to be bounded by its length and not
    // just by its depth.
    Json wide = Json::array();
    for (int i = 0; i < 100000; ++i) wide.push_back(i);
    EXPECT_EQ(QuoteJson(wide).size(), kMaxQuoteLength);
}

TEST(JsonReadTest, NumbersAreCheckedForKindRangeAndFiniteness) {
    struct Case {
        Json value;
        const char* problem;  // null: reads as 7
    };
    // 7.9 is cut to 7 and so passes the upper bound. 18446744073709551615 is 2^64 - 1, which would
    // read as -1 if taken as signed, so the message must show it unchanged. NaN compares false
    // with any bound and needs a check of its own.
    const Case cases[] = {
        {Json(7), nullptr},
        {Json(7.9), nullptr},
        {Json(8), "number out of range: 8 (0 to 7)"},
        {Json(-1), "number out of range: -1 (0 to 7)"},
        {Json(18446744073709551615ull), "number out of range: 18446744073709551615 (0 to 7)"},
        {Json(std::nan("")), "number out of range"},
        {Json("7"), "expected a number, found a string"},
        {Json(true), "expected a number, found true"},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(JsonInt(c.value, 0, 7), 7) << c.value.dump();
            // Reached only when nothing was thrown, so a case that expects a problem fails here.
            EXPECT_EQ(c.problem, nullptr) << c.value.dump();
        } catch (const FieldError& e) {
            ASSERT_NE(c.problem, nullptr) << e.what();
            // Only the start of the message is compared, which lets the NaN case leave out how the
            // value itself is printed.
            EXPECT_EQ(std::string(e.what()).substr(0, std::strlen(c.problem)), c.problem);
        }
    }
    // JsonNumber is given no range here and still refuses a value that is not finite.
    EXPECT_THROW(JsonNumber(Json(std::numeric_limits<double>::infinity())), FieldError);
}

TEST_F(LoaderInputTest, ConfigValuesOfTheWrongKindGiveTheFallbackAndALine) {
    const auto file = Write("config.json", R"({"offline": "yes", "ads": {"bannerId": 5},
                                               "volume": [1], "name": "Longshot"})");
    ASSERT_TRUE(Config::Load(file));
    struct Case {
        std::function<bool()> fallbackGiven;
        std::string expected;
    };
    // A dotted key such as "ads.bannerId" is followed into the nested object, and the log line
    // repeats it in full. Each fallback differs from what the file holds, so getting it back shows
    // that the file's value was not used.
    const Case cases[] = {
        {[] { return Config::Bool("offline", true); }, "offline: expected true or false, found a string"},
        {[] { return Config::String("ads.bannerId", "none") == "none"; },
         "ads.bannerId: expected a string, found a number"},
        {[] { return Config::Number("volume", 0.5) == 0.5; },
         "volume: expected a number, found a list"},
    };
    for (const Case& c : cases) {
        world.log().Clear();
        EXPECT_TRUE(c.fallbackGiven()) << c.expected;
        EXPECT_TRUE(world.log().Contains(file.string() + ": " + c.expected)) << c.expected;
    }
    EXPECT_EQ(Config::String("name"), "Longshot");

    const auto deep = Write("deep.json", R"({"a": )" + Nested("[", "", "]", 1000) + "}");
    EXPECT_FALSE(Config::Load(deep));
    EXPECT_TRUE(world.log().Contains("nested deeper than 256 levels"));
    // A refused file leaves the earlier configuration in place instead of emptying it.
    EXPECT_EQ(Config::String("name"), "Longshot");
    // The configuration is static and would outlive this test, so it is emptied for those that
    // follow.
    Config::Set(Json::object());
}
