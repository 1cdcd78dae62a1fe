/*
 * Checks the order and timing of component callbacks by having a component write each callback it
 * receives into one shared list. Tests build objects in code or from a JSON scene, step the world
 * frame by frame, and then search that list for what ran and in which order. The list is emptied
 * before each test, and some tests empty it again midway to look at one phase alone. Scene loading
 * and delayed calls reach the component by its registered names, so both depend on the
 * registration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Shared by all recorders, so that the order of calls across different objects can be compared and
// entries remain after their object is freed.
std::vector<std::string> gCalls;

// Records its lifecycle steps as "<name>.<step>".
class Recorder : public Component {
public:
    std::string label = "r";
    bool deactivateOtherInAwake = false;
    Ref<GameObject> other;

    // The entry is written before the other object is switched off, so this Awake is on record
    // ahead of anything the deactivation triggers.
    void Awake() override {
        gCalls.push_back(label + ".Awake");
        if (deactivateOtherInAwake && other) other->SetActive(false);
    }
    void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
    void Start() override { gCalls.push_back(label + ".Start"); }
    void Update() override { gCalls.push_back(label + ".Update"); }
    void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
    void Ping() { gCalls.push_back(label + ".Ping"); }
};

// The field names are the keys the JSON scenes use, and the operation name is what Invoke looks
// up. A method left out here, such as "Nope" in a test below, cannot be called with a delay.
LONGSHOT_REGISTER_TYPE(Recorder) {
    type.Base<Component>();
    type.Field("label", &Recorder::label);
    type.Field("deactivateOtherInAwake", &Recorder::deactivateOtherInAwake);
    type.Field("other", &Recorder::other);
    type.Operation("Ping", &Recorder::Ping);
}

// Callers pass the suffix with its dot, so ".Start" matches the step and not the end of a label.
// Matches keep the order in which they were recorded.
std::vector<std::string> Only(const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& c : gCalls)
        if (c.ends_with(suffix)) out.push_back(c);
    return out;
}

// A call that was not recorded gets the list's size, an index past every real entry. On the left
// of a "less than" check a missing call fails the test; on the right it would pass unnoticed.
size_t IndexOf(const std::string& call) {
    for (size_t i = 0; i < gCalls.size(); ++i)
        if (gCalls[i] == call) return i;
    return gCalls.size();
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    TestWorld world;
};

constexpr const char* kThreeObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
  {"name": "B", "components": [{"type": "Recorder", "label": "b"}],
   "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}
]})";

}  // namespace

TEST_F(LifecycleTest, EveryCreationStepOfASceneRunsBeforeAnyStartStep) {
    ASSERT_TRUE(world.LoadSceneJson(kThreeObjects));
    world.Step();
    const size_t lastAwake = std::max({IndexOf("a.Awake"), IndexOf("b.Awake"), IndexOf("c.Awake")});
    const size_t firstStart =
        std::min({IndexOf("a.Start"), IndexOf("b.Start"), IndexOf("c.Start")});
    // If no Start had run, firstStart would equal the list's size and the next comparison would
    // hold for the wrong reason.
    ASSERT_LT(firstStart, gCalls.size());
    EXPECT_LT(lastAwake, firstStart);
    EXPECT_LT(IndexOf("a.Awake"), IndexOf("a.OnEnable"));
    // C is the last object of the scene and A the first, so this shows that starting is a pass of
    // its own, finished before updates begin.
    EXPECT_LT(IndexOf("c.Start"), IndexOf("a.Update"));
}

TEST_F(LifecycleTest, StartRunsOnceAndOnlyWhileEnabled) {
    GameObject* go = world.Create("X");
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    world.Step(1.0 / 60, 2);
    EXPECT_TRUE(Only(".Start").empty());
    r->SetEnabled(true);
    world.Step(1.0 / 60, 3);
    EXPECT_EQ(Only(".Start").size(), 1u);
    // Three enabled frames give three updates, so the frame that runs Start also runs the first
    // Update.
    EXPECT_EQ(Only(".Update").size(), 3u);
}

// Setup stands first in the scene, so its Awake switches Level2 off before Level2's turn comes.
// This also needs the "other" reference to be resolved before any Awake runs.
TEST_F(LifecycleTest, AnObjectDeactivatedInAnotherCreationStepIsNotCreated) {
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": [
      {"name": "Setup", "components": [{"type": "Recorder", "label": "setup",
         "deactivateOtherInAwake": true, "other": "Level2"}]},
      {"name": "Level2", "components": [{"type": "Recorder", "label": "level2"}]}]})"));
    world.Step();
    EXPECT_EQ(IndexOf("level2.Awake"), gCalls.size());
    // No frame is stepped after this: the postponed Awake has to run inside SetActive itself.
    world.engine().activeScene().FindPath("Level2")->SetActive(true);
    EXPECT_LT(IndexOf("level2.Awake"), IndexOf("level2.OnEnable"));
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndStopsTheirUpdates) {
    ASSERT_TRUE(world.LoadSceneJson(kThreeObjects));
    world.Step();
    gCalls.clear();
    world.engine().activeScene().FindPath("B")->SetActive(false);
    EXPECT_EQ(Only(".OnDisable"), (std::vector<std::string>{"b.OnDisable", "c.OnDisable"}));
    world.Step();
    EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"a.Update"}));
    // GameObject::Find passes over inactive objects, whereas the scene's FindPath does return
    // them, as the test above relies on to reactivate Level2.
    EXPECT_EQ(GameObject::Find("B/C"), nullptr);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEndAndStopsCallbacksAtOnce) {
    GameObject* go = world.Create("X");
    go->AddComponent<Recorder>();
    world.Step();
    Ref<GameObject> ref = go;
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    gCalls.clear();
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Only(".Update").empty());
    // The list was cleared after Destroy, so both entries come from the step: marking the object
    // did not run OnDisable yet.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedCallRunsByNameInGameTime) {
    GameObject* go = world.Create("X");
    auto* r = go->AddComponent<Recorder>();
    world.Step();
    r->Invoke("Ping", 0.5f);
    world.StepSeconds(0.45);
    // 0.45 seconds is short of the 0.5 delay; the further 0.1 brings the total to 0.55.
    EXPECT_TRUE(Only(".Ping").empty());
    world.StepSeconds(0.1);
    EXPECT_EQ(Only(".Ping").size(), 1u);
}

TEST_F(LifecycleTest, DelayedCallIsCancelledWhenItsObjectGoes) {
    GameObject* go = world.Create("X");
    auto* r = go->AddComponent<Recorder>();
    world.Step();
    r->Invoke("Ping", 0.2f);
    Destroy(go);
    world.StepSeconds(1.0);
    EXPECT_TRUE(Only(".Ping").empty());
}

TEST_F(LifecycleTest, DelayedCallOfAnUnknownOperationIsLogged) {
    auto* r = world.Create("X")->AddComponent<Recorder>();
    r->Invoke("Nope", 0.1f);
    // Checked without a step, so the name is looked up when Invoke is called and not when the
    // delay runs out.
    EXPECT_TRUE(world.log().Contains("Trying to Invoke method: Recorder.Nope couldn't be called."));
}

TEST_F(LifecycleTest, PersistentObjectSurvivesASceneLoad) {
    ASSERT_TRUE(world.LoadSceneJson(kThreeObjects));
    GameObject* a = world.engine().activeScene().FindPath("A");
    DontDestroyOnLoad(a);
    Ref<GameObject> ref = a;
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": []})"));
    world.Step();
    EXPECT_TRUE(ref);
    // The same pointer comes back, so the object was carried over and not rebuilt.
    EXPECT_EQ(GameObject::Find("A"), a);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
}

TEST_F(LifecycleTest, FindObjectsOfTypeSeesActiveObjectsOfBothScenes) {
    ASSERT_TRUE(world.LoadSceneJson(kThreeObjects));
    DontDestroyOnLoad(world.engine().activeScene().FindPath("A"));
    world.engine().activeScene().FindPath("B/C")->SetActive(false);
    std::vector<std::string> labels;
    for (Recorder* r : FindObjectsOfType<Recorder>()) labels.push_back(r->label);
    // The active scene is searched before the persistent objects, which puts b ahead of a although
    // A came first in the file. C is inactive and left out.
    EXPECT_EQ(labels, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(FindObjectOfType<Recorder>()->label, "b");
}
