/*
 * Checks how scene and prefab JSON becomes live objects: field values, references by path,
 * nesting, overrides, refused input and the log lines that report it. Each test writes files into
 * a temporary asset folder or passes a scene as text, loads it through the test world, then reads
 * the result back from Props components and the log. Props and Leg are registered here with one
 * field of each kind the tests need, so the loader fills them as it would game components. The
 * asset folder has to be added as a root before anything is loaded from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::Outline;
using testing_support::TestWorld;

namespace {

// Slow is both the zero value and the default in Props, so a rejected mode reads back as Slow.
enum class Mode { Slow = 0, Fast = 1 };

// An element of a list field. Describe gives it its own field table, so its JSON keys are checked
// like those of a component, and an error inside it is reported as Props.legs.length.
struct Leg {
    int length = 0;
    Ref<GameObject> foot;
    static void Describe(FieldTable<Leg>& t) {
        t.Field("length", &Leg::length);
        t.Field("foot", &Leg::foot);
    }
};

// The defaults matter: tests compare against them to tell a value that was read from one that was
// refused, such as a speed of 2.5 against the default 1.
class Props : public Component {
public:
    float speed = 1;
    Vector3 offset{0};
    Color tint;
    Mode mode = Mode::Slow;
    std::vector<Ref<GameObject>> targets;
    std::vector<Leg> legs;
    Ref<Props> peer;
};

}  // namespace

// These strings are what a scene may write for a Mode. Any other string is reported as an unknown
// value, as "Warp" is below.
LONGSHOT_ENUM_NAMES(Mode, {"Slow", Mode::Slow}, {"Fast", Mode::Fast});

namespace {
// The quoted names are the JSON keys. A key that is not registered, such as "colour", is logged as
// an unknown field, so renaming one here breaks the JSON in the tests.
LONGSHOT_REGISTER_TYPE(Props) {
    type.Base<Component>();
    type.Field("speed", &Props::speed);
    type.Field("offset", &Props::offset);
    type.Field("tint", &Props::tint);
    type.Field("mode", &Props::mode);
    type.Field("targets", &Props::targets);
    type.Field("legs", &Props::legs);
    type.Field("peer", &Props::peer);
}

class SceneFileTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder. Only
    // prefabs is created here, so a test that writes under scenes has to create that folder first.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("longshot_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "prefabs");
        Resources::AddRoot(dir);
    }
    // Runs even when an ASSERT ends the test body early. Tests in one process share the same
    // folder name, so files left behind would be visible to the next test.
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next line loads it. The parent folder must exist, because a stream does not create one and a
    // failed open goes unreported here.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
    // Gives null both when no object has this path and when the object has no Props. Paths start
    // at the scene's top level, as in "Deer_1/Body".
    Props* PropsAt(const char* path) {
        GameObject* go = world.engine().activeScene().FindPath(path);
        return go ? go->GetComponent<Props>() : nullptr;
    }

    TestWorld world;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(SceneFileTest, FieldsOfEveryKindAreRead) {
    // P refers to R, which comes later in the text, so references can only be resolved once the
    // objects of the whole scene exist.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
      {"name": "P", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
       "components": [{"type": "Props", "speed": 2.5, "offset": [1, 0, -1], "tint": "#ff000080",
                       "mode": "Fast", "targets": ["P/Q", "R"], "legs": [{"length": 3, "foot": "R"}],
                       "peer": "R"}],
       "children": [{"name": "Q"}]},
      {"name": "R", "components": [{"type": "Props"}]}]})"));
    Props* p = PropsAt("P");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->offset, Vector3(1, 0, -1));
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->mode, Mode::Fast);
    ASSERT_EQ(p->targets.size(), 2u);
    EXPECT_EQ(p->targets[0]->name(), "Q");
    ASSERT_EQ(p->legs.size(), 1u);
    EXPECT_EQ(p->legs[0].length, 3);
    EXPECT_EQ(p->legs[0].foot->name(), "R");
    EXPECT_EQ(p->peer.get(), PropsAt("R"));
    // A turn of 90 degrees about y swings forward onto +x, which shows that rotation is given in
    // degrees.
    EXPECT_NEAR(p->transform().forward().x, 1.0f, 1e-5);
    EXPECT_EQ(p->transform().position(), Vector3(1, 2, 3));
}

TEST_F(SceneFileTest, ErrorsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"type": "Props", "speed": "fast"})",
         "test.json: Root/Child: Props.speed: expected a number"},
        {R"({"type": "Props", "peer": "Nowhere"})",
         "test.json: Root/Child: Props.peer: no object at \"Nowhere\""},
        {R"({"type": "Props", "mode": "Warp"})",
         "test.json: Root/Child: Props.mode: unknown value \"Warp\""},
        {R"({"type": "Props", "colour": 1})", "test.json: Root/Child: Props.colour: unknown field"},
        {R"({"type": "Nope"})", "test.json: Root/Child: unknown component type \"Nope\""},
    };
    for (const Case& c : cases) {
        // Without this, a line logged by an earlier case could satisfy the check for this one.
        world.log().Clear();
        const std::string json =
            std::string(
                R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": [)") +
            c.component + "]}]}]}";
        // A bad component or field is logged, but the load still succeeds.
        EXPECT_TRUE(world.LoadSceneJson(json)) << c.component;
        EXPECT_TRUE(world.log().Contains(c.expected)) << "missing: " << c.expected;
    }
}

TEST_F(SceneFileTest, AFileThatIsNotASceneIsRefusedAndTheCurrentSceneStays) {
    Write("scenes_bad.json", "{ nope");
    std::filesystem::create_directories(dir / "scenes");
    Write("scenes/Broken.json", "{ nope");
    Write("scenes/NoObjects.json", R"({"things": []})");
    // Keep lives in the current scene while three loads fail: broken JSON, no objects list and no
    // file. The single lookup at the end covers all three, since a load that replaced the scene
    // would have lost it.
    world.Create("Keep");
    EXPECT_FALSE(world.LoadScene("Broken"));
    EXPECT_TRUE(world.log().Contains("scenes/Broken.json: not valid JSON"));
    EXPECT_FALSE(world.LoadScene("NoObjects"));
    EXPECT_TRUE(world.log().Contains("scenes/NoObjects.json: a scene needs an \"objects\" list"));
    EXPECT_FALSE(world.LoadScene("Missing"));
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
}

TEST_F(SceneFileTest, PrefabInstancesTakeOverridesAndResolveTheirOwnPaths) {
    Write("prefabs/Deer.json",
          R"({"name": "Deer", "components": [{"type": "Props", "peer": "Body"}],
        "children": [{"name": "Body", "components": [{"type": "Props", "speed": 3}]}]})");
    // Overrides are keyed by path inside the prefab, then component type, then field. Only Deer_1
    // changes the speed, so Deer_2 must still show the 3 from the file.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
      {"prefab": "prefabs/Deer.json", "name": "Deer_1", "transform": {"position": [5, 0, 0]},
       "overrides": {"Body": {"components": {"Props": {"speed": 7}}}}},
      {"prefab": "prefabs/Deer.json", "name": "Deer_2", "active": false}]})"));
    Props* root = PropsAt("Deer_1");
    ASSERT_NE(root, nullptr);
    // "Body" in the prefab is looked up from the root of the instance, not from the top of the
    // scene, where no such object exists.
    EXPECT_EQ(root->peer.get(), PropsAt("Deer_1/Body"));
    EXPECT_FLOAT_EQ(PropsAt("Deer_1/Body")->speed, 7.0f);
    EXPECT_FLOAT_EQ(PropsAt("Deer_2/Body")->speed, 3.0f);
    EXPECT_FALSE(world.engine().activeScene().FindPath("Deer_2")->activeSelf());
}

TEST_F(SceneFileTest, AssetPathsCannotLeaveTheirFolder) {
    // The last path goes down one folder and up two, so it ends one level above the root although
    // it starts inside it.
    for (const char* path : {"../etc/passwd", "/etc/passwd", "prefabs/../../x.json"}) {
        EXPECT_FALSE(Resources::Locate(path).has_value()) << path;
    }
    EXPECT_TRUE(world.log().Contains("Asset path refused"));
}

TEST_F(SceneFileTest, AsyncLoadReportsProgressThenSwaps) {
    std::filesystem::create_directories(dir / "scenes");
    Write("scenes/Next.json", R"({"objects": [{"name": "There"}]})");
    auto op = SceneManager::LoadSceneAsync("Next");
    std::vector<float> progress;
    // The limit of ten frames turns a load that never finishes into a failed assertion instead of
    // a hang.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        world.Step();
        progress.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_GE(progress.size(), 3u);
    // The last entry is taken in the frame the load finished and is 1, so only the entries before
    // it are held to 0.9. Writing the bound as i + 1 also keeps an empty list from wrapping below
    // zero.
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_LE(progress[i], progress[i + 1]);
        EXPECT_LE(progress[i], 0.9f);
    }
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
    EXPECT_NE(GameObject::Find("There"), nullptr);
}

TEST_F(SceneFileTest, PrefabsNestSeveralLevelsAndPathsResolveWithinEachLevel) {
    Write("prefabs/Leaf.json",
          R"({"name": "Leaf", "components": [{"type": "Props", "peer": ""}]})");
    Write("prefabs/Branch.json",
          R"({"name": "Branch", "children": [{"prefab": "prefabs/Leaf.json"}],
        "components": [{"type": "Props", "peer": "Leaf"}]})");
    Write("prefabs/Tree.json", R"({"name": "Tree", "children": [
        {"prefab": "prefabs/Branch.json", "name": "Left"},
        {"prefab": "prefabs/Branch.json", "name": "Right"}],
        "components": [{"type": "Props", "targets": ["Left/Leaf", "Right/Leaf"]}]})");
    // The instance gives no name, so it takes the prefab's own, Tree. Left and Right rename their
    // instances, while Leaf keeps its name inside both.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"prefab": "prefabs/Tree.json"}]})"));
    EXPECT_FALSE(world.log().Contains("error"));
    Props* tree = PropsAt("Tree");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->targets.size(), 2u);
    // Compares addresses because both leaves are named Leaf, and a name check would accept the
    // wrong one.
    EXPECT_EQ(tree->targets[1].get(), &PropsAt("Tree/Right/Leaf")->gameObject());
    EXPECT_EQ(PropsAt("Tree/Left")->peer.get(), PropsAt("Tree/Left/Leaf"));
    EXPECT_EQ(PropsAt("Tree/Left/Leaf")->peer.get(), PropsAt("Tree/Left/Leaf"));
}

TEST_F(SceneFileTest, APrefabThatContainsItselfIsRefusedAtTheFirstRepeat) {
    Write("prefabs/Loop.json", R"({"name": "Loop", "children": [
        {"prefab": "prefabs/Loop.json"}, {"prefab": "prefabs/Loop.json"},
        {"prefab": "prefabs/Loop.json"}]})");
    Write("prefabs/Ping.json",
          R"({"name": "Ping", "children": [{"prefab": "prefabs/Pong.json"}]})");
    Write("prefabs/Pong.json",
          R"({"name": "Pong", "children": [{"prefab": "prefabs/Ping.json"}]})");
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"prefab": "prefabs/Loop.json"},
        {"prefab": "prefabs/Ping.json"}]})"));
    // The repeat is cut before an object is made for it: Loop loses all three children, and Pong
    // loses its nested Ping.
    EXPECT_EQ(world.engine().activeScene().objectCount(), 3u);  // Loop, Ping, Pong
    EXPECT_TRUE(world.log().Contains(
        "prefabs/Loop.json: Loop: prefab \"prefabs/Loop.json\" contains itself"));
    EXPECT_TRUE(world.log().Contains(
        "prefabs/Pong.json: Ping/Pong: prefab \"prefabs/Ping.json\" contains itself"));
}

TEST_F(SceneFileTest, AnOverrideOfAMissingPathIsNamedAndTheRestStillApplies) {
    Write("prefabs/Deer.json", R"({"name": "Deer", "children": [
        {"name": "Body", "components": [{"type": "Props"}]}]})");
    // The errors name test.json, where the overrides are written, rather than the prefab file they
    // apply to.
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [{"prefab": "prefabs/Deer.json",
      "overrides": {"Body/Tail": {"active": false}, "Body": {"components": {"Props": {"speed": 4}}},
                    "": {"components": {"Props": {"speed": 2}}}}}]})"));
    EXPECT_TRUE(world.log().Contains("test.json: Deer/Body/Tail: overrides: no such object"));
    EXPECT_TRUE(world.log().Contains("test.json: Deer: overrides: no component \"Props\""));
    EXPECT_FLOAT_EQ(PropsAt("Deer/Body")->speed, 4.0f);
}

TEST_F(SceneFileTest, OverridesInsideAPrefabResolvePathsFromThatPrefab) {
    Write("prefabs/Eye.json", R"({"name": "Eye", "components": [{"type": "Props"}]})");
    // Eye has no Nose below it. The override is written in Head.json, so its path starts at Head,
    // and each of the two instances must find its own Nose.
    Write("prefabs/Head.json", R"({"name": "Head", "children": [
        {"prefab": "prefabs/Eye.json", "overrides": {"": {"components": {"Props": {"peer": "Nose"}}}}},
        {"name": "Nose", "components": [{"type": "Props"}]}]})");
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
        {"prefab": "prefabs/Head.json", "name": "A"}, {"prefab": "prefabs/Head.json", "name": "B"}]})"));
    EXPECT_FALSE(world.log().Contains("no object"));
    EXPECT_EQ(PropsAt("A/Eye")->peer.get(), PropsAt("A/Nose"));
    EXPECT_EQ(PropsAt("B/Eye")->peer.get(), PropsAt("B/Nose"));
}

TEST_F(SceneFileTest, FieldsMayReferToPersistentObjects) {
    GameObject* music = GameObject::Create("Music");
    music->AddComponent<Props>();
    // Has to come before the load, which replaces the current scene and would take Music with it.
    DontDestroyOnLoad(music);
    Write("prefabs/Speaker.json",
          R"({"name": "Speaker", "components": [{"type": "Props", "peer": "Music"}]})");
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
        {"name": "Radio", "components": [{"type": "Props", "peer": "Music", "targets": ["Music"]}]}]})"));
    EXPECT_EQ(PropsAt("Radio")->peer.get(), music->GetComponent<Props>());
    auto prefab = Resources::Load<Prefab>("prefabs/Speaker.json");
    ASSERT_NE(prefab, nullptr);
    GameObject* speaker = Instantiate(*prefab);
    EXPECT_EQ(speaker->GetComponent<Props>()->peer.get(), music->GetComponent<Props>());
}

TEST_F(SceneFileTest, WholeNumbersOutOfRangeAreNamedAndLeaveTheDefault) {
    // 3000000000 exceeds the 32-bit int limit of 2147483647, and 1e20 exceeds 64 bits as well.
    // Each value is put into both a nested int and an enum.
    for (const char* value : {"3000000000", "-3000000000", "1e20", "-1e20"}) {
        world.log().Clear();
        const std::string json =
            std::string(
                R"({"objects": [{"name": "P", "components": [{"type": "Props", "legs": [{"length": )") +
            value + R"(}], "mode": )" + value + "}]}]}";
        ASSERT_TRUE(world.LoadSceneJson(json)) << value;
        Props* p = PropsAt("P");
        // The list element is still added, with its length left at the default 0.
        ASSERT_EQ(p->legs.size(), 1u) << value;
        EXPECT_EQ(p->legs[0].length, 0) << value;
        EXPECT_EQ(p->mode, Mode::Slow) << value;
        EXPECT_TRUE(world.log().Contains("test.json: P: Props.legs.length: number out of range"))
            << value;
        EXPECT_TRUE(world.log().Contains("test.json: P: Props.mode: number out of range")) << value;
    }
}

// The first copy of a prefab is built from its file; later copies from the plan it left, and
// each comes out as the first: the same tree, its own values read again, references into itself.
TEST_F(SceneFileTest, LaterCopiesOfAPrefabComeOutAsTheFirst) {
    Write("prefabs/Eye.json", R"({"name": "Eye", "components": [{"type": "Props", "speed": 3}]})");
    Write("prefabs/Head.json", R"({"name": "Head", "tag": "Animal", "layer": 8,
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        "components": [{"type": "Props", "enabled": false, "peer": "Nose", "targets": ["Nose", "Eye"],
                        "legs": [{"length": 2, "foot": "Nose"}]}],
        "children": [
          {"prefab": "prefabs/Eye.json", "active": false,
           "overrides": {"": {"components": {"Props": {"speed": 5, "peer": "Nose"}}}}},
          {"name": "Nose", "components": [{"type": "Props", "mode": "Fast"}]}]})");
    auto prefab = Resources::Load<Prefab>("prefabs/Head.json");
    ASSERT_NE(prefab, nullptr);
    GameObject* first = Instantiate(*prefab);
    GameObject* second = Instantiate(*prefab);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Outline(*second), Outline(*first));
    // Both copies get the same checks because matching outlines alone might not show where
    // references lead: a second copy pointing at the first one's Nose fails here.
    for (GameObject* copy : {first, second}) {
        SCOPED_TRACE(copy == first ? "first copy" : "second copy");
        Props* head = copy->GetComponent<Props>();
        Props* eye = copy->transform().Find("Eye")->gameObject().GetComponent<Props>();
        Props* nose = copy->transform().Find("Nose")->gameObject().GetComponent<Props>();
        EXPECT_FALSE(head->enabled());
        EXPECT_EQ(head->peer.get(), nose);
        ASSERT_EQ(head->targets.size(), 2u);
        EXPECT_EQ(head->targets[0].get(), &nose->gameObject());
        EXPECT_EQ(head->targets[1].get(), &eye->gameObject());
        ASSERT_EQ(head->legs.size(), 1u);
        EXPECT_EQ(head->legs[0].length, 2);
        EXPECT_EQ(head->legs[0].foot.get(), &nose->gameObject());
        // The 5 comes from the override in Head.json, which wins over the 3 in Eye.json.
        EXPECT_FLOAT_EQ(eye->speed, 5.0f);
        EXPECT_EQ(eye->peer.get(), nose);
        EXPECT_FALSE(eye->gameObject().activeSelf());
        EXPECT_EQ(nose->mode, Mode::Fast);
    }
    EXPECT_EQ(world.log().Lines().size(), 0u);
}

TEST_F(SceneFileTest, EveryCopyOfAPrefabSaysItsErrors) {
    struct Case {
        const char* prefab;
        const char* line;
    };
    const Case cases[] = {
        {R"({"name": "Bad", "components": [{"type": "Nope"}]})",
         "prefabs/Bad.json: Bad: unknown component type \"Nope\""},
        {R"({"name": "Bad", "components": [{"type": "Props", "speed": "fast"}]})",
         "prefabs/Bad.json: Bad: Props.speed: expected a number"},
        {R"({"name": "Bad", "components": [{"type": "Props", "peer": "Nowhere"}]})",
         "prefabs/Bad.json: Bad: Props.peer: no object at \"Nowhere\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        world.log().Clear();
        // The cases share one path, so the prefab loaded for the previous case is dropped before
        // the file is rewritten and loaded again.
        Resources::Unload("prefabs/Bad.json");
        Write("prefabs/Bad.json", c.prefab);
        auto prefab = Resources::Load<Prefab>("prefabs/Bad.json");
        ASSERT_NE(prefab, nullptr);
        EXPECT_NE(Instantiate(*prefab), nullptr);
        EXPECT_NE(Instantiate(*prefab), nullptr);
        // Exactly two, one for each Instantiate: loading must not log the line itself, and the
        // second copy must not stay silent.
        EXPECT_EQ(world.log().Count(c.line), 2);
    }
}
