// Lifecycle calls made from inside the engine's own callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/Scripted.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using core_tests::Scripted;
using testing_support::TestWorld;

namespace {

using Calls = std::vector<std::string>;

// Scripted keeps its recorded calls and its hooks in static state, so both are reset around each
// test. TearDown runs before the world member is destroyed, which matters because some hooks hold
// references to locals of a test body that has already returned.
class ReentryTest : public ::testing::Test {
protected:
    void SetUp() override { Scripted::Reset(); }
    void TearDown() override { Scripted::Reset(); }

    // The label names both the object and its Scripted, so "x" serves for Find("x") and for
    // counting "x.Update". The parent is set before the component is added, because AddComponent
    // runs Awake and OnEnable at once and they should see the final place in the tree.
    GameObject* Make(const std::string& label, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(label);
        if (parent) go->transform().SetParent(&parent->transform());
        go->AddComponent<Scripted>(label);
        return go;
    }
    static size_t Count(const std::string& call) {
        const Calls& c = Scripted::Calls();
        return static_cast<size_t>(std::count(c.begin(), c.end(), call));
    }
    // The calls recorded after `call` (the first time it was made).
    static Calls After(const std::string& call) {
        const Calls& c = Scripted::Calls();
        auto it = std::find(c.begin(), c.end(), call);
        // Empty both when nothing followed the call and when the call was not made at all, so a
        // check for silence needs a Count beside it.
        return it == c.end() ? Calls{} : Calls(it + 1, c.end());
    }

    TestWorld world;
};

// The persistent-holder pattern: the first copy keeps itself across loads, a reloaded scene's
// copy destroys itself at once in its creation step.
constexpr const char* kHolderScene = R"({"objects": [
  {"name": "Music", "components": [{"type": "Scripted", "label": "holder"},
                                   {"type": "Scripted", "label": "second"}],
   "children": [{"name": "Speaker", "components": [{"type": "Scripted", "label": "speaker"}]}]},
  {"name": "Level", "components": [{"type": "Scripted", "label": "level"}]}]})";

// Global so that the hook below needs no capture. It outlives a test's world, which is why the
// test resets it first.
Ref<GameObject> gHolder;

}  // namespace

TEST_F(ReentryTest, AHolderCopyDestroyedInItsCreationStepGetsNoOtherStep) {
    gHolder.reset();
    Scripted::On("holder", "Awake", [](Scripted& s) {
        // On the first load gHolder is empty, so this object becomes the holder. On the second
        // load it points to the living first copy, and the new one is the duplicate.
        if (gHolder && gHolder.get() != &s.gameObject()) {
            DestroyImmediate(&s.gameObject());
            return;
        }
        gHolder = &s.gameObject();
        DontDestroyOnLoad(&s.gameObject());
    });
    ASSERT_TRUE(world.LoadSceneJson(kHolderScene));
    world.Step();
    // Drops what the first load recorded. The kept holder has had its Awake, OnEnable and Start by
    // now, so later counts of those belong to the copy.
    Scripted::Calls().clear();
    ASSERT_TRUE(world.LoadSceneJson(kHolderScene));
    world.Step(1.0 / 60, 2);

    EXPECT_EQ(Count("holder.Awake"), 1u);
    EXPECT_EQ(Count("holder.OnDestroy"), 1u);  // the copy's: its creation step ran
    // "second" sits after the holder on the same object and "speaker" on its child. Neither had
    // been reached when the holder's Awake destroyed the object, so they must not be woken
    // afterwards.
    for (const char* never : {"holder.OnEnable", "holder.Start", "second.Awake", "speaker.Awake"})
        EXPECT_EQ(Count(never), 0u) << never;
    EXPECT_EQ(Count("level.Awake"), 1u);
    // Two frames were stepped, so a copy that was still updating would raise this above 2.
    EXPECT_EQ(Count("holder.Update"), 2u);  // the kept one only
    EXPECT_EQ(SceneManager::PersistentScene().roots().size(), 1u);
    EXPECT_EQ(GameObject::Find("Music/Speaker")->transform().parent()->gameObject().id(),
              gHolder.id());
}

// One self-destruction: the hook it is made from, and whether it uses DestroyImmediate or the
// deferred Destroy.
struct SelfDestroyCase {
    const char* step;
    bool immediate;
};

class DestroyFromOwnStep : public ReentryTest,
                           public ::testing::WithParamInterface<SelfDestroyCase> {};

// Whatever step an object destroys itself from, it is destroyed once and hears nothing after.
TEST_P(DestroyFromOwnStep, DestroysOnceAndStaysSilent) {
    const SelfDestroyCase c = GetParam();
    // Set before the object is made, since Awake and OnEnable already run inside Make.
    Scripted::On("x", c.step, [immediate = c.immediate](Scripted& s) {
        if (immediate)
            DestroyImmediate(&s.gameObject());
        else
            Destroy(&s.gameObject());
    });
    GameObject* go = Make("x");
    Ref<GameObject> ref = go;
    auto* s = go->GetComponent<Scripted>();
    const std::string step = c.step;
    // Ping is no lifecycle step, so it has to be invoked to run at all.
    if (step == "Ping") s->Invoke("Ping", 0);
    world.Step(0.02, 2);
    // These two steps do not come by themselves. The destruction is asked for from outside, and
    // the hook then asks again for an object that is already going; the counts below show that the
    // second request adds nothing.
    if (step == "OnDisable" || step == "OnDestroy") Destroy(go);
    world.Step(0.02, 3);

    EXPECT_FALSE(ref);
    EXPECT_EQ(Count("x.OnDestroy"), 1u);
    // At most one rather than exactly one: an object destroyed in its Awake is not enabled, so it
    // has no OnDisable to hear.
    EXPECT_LE(Count("x.OnDisable"), 1u);
    EXPECT_EQ(After("x.OnDestroy"), Calls{});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DestroyFromOwnStep,
    ::testing::Values(SelfDestroyCase{"Awake", true}, SelfDestroyCase{"OnEnable", true},
                      SelfDestroyCase{"Start", true}, SelfDestroyCase{"FixedUpdate", true},
                      SelfDestroyCase{"Update", true}, SelfDestroyCase{"LateUpdate", true},
                      SelfDestroyCase{"Ping", true}, SelfDestroyCase{"OnDisable", true},
                      SelfDestroyCase{"OnDestroy", true}, SelfDestroyCase{"Awake", false},
                      SelfDestroyCase{"Start", false}, SelfDestroyCase{"Update", false},
                      SelfDestroyCase{"OnDisable", false}, SelfDestroyCase{"OnDestroy", false}),
    [](const auto& info) {
        // Several steps appear in both modes, and test names must be unique within a suite:
        // "Awake" becomes AwakeImmediate and AwakeDeferred.
        return std::string(info.param.step) + (info.param.immediate ? "Immediate" : "Deferred");
    });

// Each case leaves two requests that cover the same component, in a different order. Destroying
// the object takes its component along, so the other request must find nothing left to do.
TEST_F(ReentryTest, DestroyingAnObjectAndItsComponentDestroysTheComponentOnce) {
    struct Case {
        const char* name;
        void (*destroy)(GameObject*);
    };
    const Case cases[] = {
        {"object first",
         [](GameObject* go) {
             Destroy(go);
             Destroy(go->GetComponent<Scripted>());
         }},
        {"component first",
         [](GameObject* go) {
             Destroy(go->GetComponent<Scripted>());
             Destroy(go);
         }},
        {"component, then the object at once",
         [](GameObject* go) {
             // This request is still pending when the object goes at once, so the end of the frame
             // meets a component that is already destroyed.
             Destroy(go->GetComponent<Scripted>());
             DestroyImmediate(go);
         }},
    };
    for (const Case& c : cases) {
        Scripted::Reset();
        GameObject* go = Make("x");
        // Lets the object start and update normally first, so exactly one OnDisable is due when it
        // goes.
        world.Step();
        c.destroy(go);
        world.Step(1.0 / 60, 2);
        EXPECT_EQ(Count("x.OnDisable"), 1u) << c.name;
        EXPECT_EQ(Count("x.OnDestroy"), 1u) << c.name;
    }
}

// Relies on a being made before b, so that a's Update comes first in the pass and can change b
// before b's turn. The pass has to check each object when it reaches it, not only when the pass
// begins.
TEST_F(ReentryTest, AnObjectChangedByAnEarlierUpdateIsSkippedLaterInTheSamePass) {
    struct Case {
        const char* name;
        void (*change)(GameObject& victim);
    };
    const Case cases[] = {
        {"destroyed", [](GameObject& v) { Destroy(&v); }},
        {"destroyed at once", [](GameObject& v) { DestroyImmediate(&v); }},
        {"deactivated", [](GameObject& v) { v.SetActive(false); }},
        {"disabled", [](GameObject& v) { v.GetComponent<Scripted>()->SetEnabled(false); }},
        {"its parent destroyed",
         [](GameObject& v) { Destroy(&v.transform().parent()->gameObject()); }},
        {"its parent deactivated",
         [](GameObject& v) { v.transform().parent()->gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        Scripted::Reset();
        GameObject* a = Make("a");
        GameObject* parent = Make("parent");
        GameObject* b = Make("b", parent);
        a->GetComponent<Scripted>()->other = b;
        // Holds just the two roots, because b goes with its parent. Refs are needed as some cases
        // have already destroyed the parent by the time of the clean-up.
        const Ref<GameObject> made[] = {a, parent};
        world.Step();
        // Installed after the first frame, so b has started and would update in the next one if
        // nothing were done to it.
        Scripted::On("a", "Update", [change = c.change](Scripted& s) { change(*s.other); });
        Scripted::Calls().clear();
        world.Step();
        EXPECT_EQ(Count("b.Update"), 0u) << c.name;
        EXPECT_EQ(Count("b.LateUpdate"), 0u) << c.name;
        // The pass itself goes on: the object that made the change still gets its LateUpdate.
        EXPECT_EQ(Count("a.LateUpdate"), 1u) << c.name;
        // The deactivated and disabled cases leave their objects alive, and the next case makes
        // new ones under the same labels.
        for (const Ref<GameObject>& left : made)
            if (left) DestroyImmediate(left.get());
    }
}

TEST_F(ReentryTest, AComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    GameObject* host = Make("host");
    world.Step();
    Scripted::On("host", "Update", [](Scripted& s) {
        // Removes the hook on its first run; otherwise the second frame would add another
        // component.
        Scripted::On("host", "Update", nullptr);
        s.gameObject().AddComponent<Scripted>("added");
    });
    Scripted::Calls().clear();
    world.Step();
    // Awake and OnEnable run inside AddComponent, in the middle of the update pass. The new
    // component gets no Update or LateUpdate in that frame because it has not started yet.
    EXPECT_EQ(After("host.Update"), (Calls{"added.Awake", "added.OnEnable", "host.LateUpdate"}));
    Scripted::Calls().clear();
    world.Step();
    EXPECT_EQ(Scripted::CallsOf("Start"), Calls{"added.Start"});
    EXPECT_LT(std::find(Scripted::Calls().begin(), Scripted::Calls().end(), "added.Start"),
              std::find(Scripted::Calls().begin(), Scripted::Calls().end(), "added.Update"));
    EXPECT_NE(host->GetComponents<Scripted>().size(), 1u);
}

TEST_F(ReentryTest, DestroyingAParentFromItsChildStopsTheWholeTreeAtOnce) {
    GameObject* parent = Make("parent");
    GameObject* child = Make("child", parent);
    Make("grandchild", child);
    world.Step();
    Scripted::On("child", "Update",
                 [](Scripted& s) { DestroyImmediate(&s.transform().parent()->gameObject()); });
    Scripted::Calls().clear();
    world.Step();
    // The request comes from the middle of the tree, but OnDestroy still goes from the top down.
    // All three calls are made although the child's own Update is still running.
    EXPECT_EQ(Scripted::CallsOf("OnDestroy"),
              (Calls{"parent.OnDestroy", "child.OnDestroy", "grandchild.OnDestroy"}));
    // The grandchild is gone before the update pass could reach it.
    EXPECT_EQ(Count("grandchild.Update"), 0u);
    EXPECT_EQ(GameObject::Find("parent"), nullptr);
}

TEST_F(ReentryTest, AnEventHandlerCanDestroyItsOwnerAndTheNextHandlerStillRuns) {
    Event<> e;
    GameObject* a = Make("a");
    Ref<GameObject> ref = a;
    int later = 0;
    auto sub = e.Subscribe([ref] {
        // The second raise finds this Ref false, so the handler does nothing then. The copy
        // captured here turns false along with the outer one.
        if (ref) DestroyImmediate(ref.get());
    });
    auto next = e.Subscribe([&] { ++later; });
    e();
    e();
    world.Step();
    EXPECT_EQ(Count("a.OnDestroy"), 1u);
    // One call for each of the two raises; the first happened right after the previous handler had
    // destroyed its owner.
    EXPECT_EQ(later, 2);
    EXPECT_FALSE(ref);
}

TEST_F(ReentryTest, ObjectsSpawnedWhileASceneUnloadsDoNotOutliveIt) {
    ASSERT_TRUE(world.LoadSceneJson(
        R"({"objects": [{"name": "Dying", "components": [{"type": "Scripted", "label": "dying"}]}]})"));
    world.Step();
    Ref<GameObject> spawned;
    // Runs while the old scene is being taken down, so the new object is made at a moment when it
    // could slip into the next scene.
    Scripted::On("dying", "OnDestroy", [&](Scripted&) { spawned = Make("spawned"); });
    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": []})"));
    world.Step(1.0 / 60, 2);
    EXPECT_FALSE(spawned);
    EXPECT_EQ(Count("spawned.Update"), 0u);
    // The loaded scene is empty, so a count above 0 would mean that the spawned object had been
    // carried over.
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 0u);
}

// Two objects swap sides before the load: rescued moves from a scene object to the persistent
// keeper, and dropped moves the other way. What counts is the tree an object is in when the load
// happens, not where it was made.
TEST_F(ReentryTest, ReparentingAcrossScenesDecidesWhatSurvivesALoad) {
    GameObject* keeper = Make("keeper");
    DontDestroyOnLoad(keeper);
    GameObject* sceneRoot = Make("sceneRoot");
    GameObject* rescued = Make("rescued", sceneRoot);
    GameObject* dropped = Make("dropped", keeper);
    GameObject* root = Make("root");
    Make("leaf", root);
    world.Step();
    rescued->transform().SetParent(&keeper->transform());
    dropped->transform().SetParent(&sceneRoot->transform());
    DontDestroyOnLoad(GameObject::Find("root/leaf"));  // a child: its whole tree stays
    Ref<GameObject> rescuedRef = rescued, droppedRef = dropped;

    ASSERT_TRUE(world.LoadSceneJson(R"({"objects": []})"));
    world.Step();
    EXPECT_TRUE(rescuedRef);
    EXPECT_EQ(rescuedRef->scene(), &SceneManager::PersistentScene());
    EXPECT_FALSE(droppedRef);
    EXPECT_EQ(Count("dropped.OnDestroy"), 1u);
    EXPECT_EQ(Count("rescued.OnDestroy"), 0u);
    EXPECT_NE(GameObject::Find("root/leaf"), nullptr);
    // One update in the frame before the load and one in the frame after it, so the move and the
    // load cost it no frame.
    EXPECT_EQ(Count("rescued.Update"), 2u);
}

TEST_F(ReentryTest, RefsOfDestroyedObjectsStayFalseWhenTheirSlotIsReused) {
    GameObject* first = Make("first");
    Ref<GameObject> oldRef = first;
    Ref<Scripted> oldComponent = first->GetComponent<Scripted>();
    const ObjectId oldId = first->id();
    Destroy(first);
    // Destroy only marks the object; the Ref turns false when the frame's end takes it away.
    EXPECT_TRUE(oldRef);
    world.Step();
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(oldComponent);
    std::vector<Ref<GameObject>> fresh;
    // Several new objects, to give the freed slot a chance to be handed out again.
    for (int i = 0; i < 8; ++i) fresh.push_back(Make("fresh"));
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(oldComponent);
    // The same slot with another generation is the case at stake: a Ref that compared slots alone
    // would now point to a stranger. The last check makes sure that the reuse really took place.
    const bool slotReused = std::any_of(fresh.begin(), fresh.end(), [&](const auto& r) {
        return r.id().slot == oldId.slot && r.id().generation != oldId.generation;
    });
    EXPECT_TRUE(slotReused);
}

// Reparenting onto, or out of, a tree that is being freed would leave a pointer into it.
TEST_F(ReentryTest, ATreeBeingTakenApartTakesNoNewChildrenAndGivesNoneAway) {
    struct Case {
        const char* step;
        bool moveOwnChild;  // else a new object joins
    };
    for (const Case c : {Case{"OnDisable", false}, Case{"OnDestroy", false},
                         Case{"OnDisable", true}, Case{"OnDestroy", true}}) {
        Scripted::Reset();
        GameObject* parent = Make("parent");
        Make("child", parent);
        Ref<GameObject> moved;
        // The case is copied into the hook, while moved is taken by reference from this round of
        // the loop. The Reset that opens the next round drops the hook before it could be used
        // with an old reference.
        Scripted::On("parent", c.step, [&, c](Scripted& s) {
            if (c.moveOwnChild) {
                moved = s.transform().GetChild(0)->gameObject();
                moved->transform().SetParent(nullptr);
            } else {
                moved = Make("added");
                moved->transform().SetParent(&s.transform());
            }
        });
        world.Step();
        Destroy(parent);
        world.Step(1.0 / 60, 2);
        EXPECT_TRUE(world.log().Contains("is being destroyed")) << c.step;
        // A refused move leaves things as they were: the own child stays in the tree and goes with
        // it, while the new object stays a root and lives on.
        EXPECT_EQ(static_cast<bool>(moved), !c.moveOwnChild) << c.step;
        if (moved) {
            EXPECT_EQ(moved->transform().parent(), nullptr) << c.step;
            EXPECT_EQ(Count("added.Update"), 1u) << c.step;  // made at the end of the frame
            DestroyImmediate(moved.get());
        }
        // Without this, the message logged by an earlier case would satisfy the check of the next
        // one.
        world.log().Clear();
    }
}

TEST_F(ReentryTest, AChildMovedOutOfAParentMarkedForDestructionStillGoes) {
    GameObject* parent = Make("parent");
    GameObject* child = Make("child", parent);
    Ref<GameObject> ref = child;
    world.Step();
    Destroy(parent);
    // The mark was put on the whole tree when Destroy was called, so leaving the parent afterwards
    // does not lift it.
    child->transform().SetParent(nullptr);
    world.Step(1.0 / 60, 2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Count("child.OnDestroy"), 1u);
    // The one update is from the frame before Destroy; a marked object gets no more, even as a
    // root.
    EXPECT_EQ(Count("child.Update"), 1u);
}

TEST_F(ReentryTest, ActivationFlippedBackByItsOwnStepEndsInTheLastState) {
    GameObject* a = Make("a");
    world.Step();
    Scripted::On("a", "OnEnable", [](Scripted& s) { s.gameObject().SetActive(false); });
    Scripted::Calls().clear();
    a->SetActive(false);
    a->SetActive(true);
    // The second SetActive runs OnEnable, whose hook deactivates the object again, so another
    // OnDisable follows within the same call. No frame is stepped: activation changes take effect
    // at once.
    EXPECT_EQ(Scripted::Calls(), (Calls{"a.OnDisable", "a.OnEnable", "a.OnDisable"}));
    EXPECT_FALSE(a->activeSelf());
    Scripted::On("a", "OnEnable", nullptr);
    Scripted::On("a", "OnDisable", [](Scripted& s) { s.gameObject().SetActive(true); });
    // Brings the object back to active before the mirrored case; OnEnable no longer has a hook, so
    // it stays that way.
    a->SetActive(true);
    Scripted::Calls().clear();
    a->SetActive(false);
    EXPECT_EQ(Scripted::Calls(), (Calls{"a.OnDisable", "a.OnEnable"}));
    EXPECT_TRUE(a->activeInHierarchy());
}

// No frame is stepped after Destroy, so the objects still exist and only the mark hides them. Only
// the root was destroyed by name, yet the child is hidden from lookups by name, path, tag and type
// as well.
TEST_F(ReentryTest, LookupsSkipAnObjectMarkedForDestructionAtOnce) {
    GameObject* root = Make("root");
    GameObject* child = Make("child", root);
    child->SetTag("Target");
    world.Step();
    Destroy(root);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    EXPECT_EQ(GameObject::Find("root/child"), nullptr);
    EXPECT_EQ(GameObject::Find("root"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Target"), nullptr);
    EXPECT_EQ(FindObjectOfType<Scripted>(), nullptr);
}

class InstantiateFromStep : public ReentryTest,
                            public ::testing::WithParamInterface<const char*> {};

// A copy made from any step of another object is created at once and starts with the next
// start pass; the maker's own destruction does not take it along.
TEST_P(InstantiateFromStep, TheCopyIsCreatedAtOnceAndStartsNextPass) {
    const std::string step = GetParam();
    Prefab prefab;
    prefab.tree =
        Json::parse(R"({"name": "Copy", "components": [{"type": "Scripted", "label": "copy"}],
        "children": [{"name": "Part", "components": [{"type": "Scripted", "label": "part"}]}]})");
    Ref<GameObject> copy;
    Scripted::On("maker", step, [&](Scripted&) {
        // Hooks such as Update run in each frame, so the guard keeps this to one copy and the
        // counts at 1.
        if (!copy) copy = Instantiate(prefab);
        // Checked inside the hook: by the time Instantiate returns, the copy and its child have
        // been through Awake and OnEnable.
        EXPECT_EQ(Count("copy.Awake"), 1u);
        EXPECT_EQ(Count("part.OnEnable"), 1u);
    });
    GameObject* maker = Make("maker");
    world.Step(0.02);
    if (step == "OnDisable" || step == "OnDestroy") Destroy(maker);
    // A copy made in OnDisable or OnDestroy appears during the first of these frames, so a second
    // is needed for it to start and update.
    world.Step(0.02, 2);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Count("copy.Awake"), 1u);
    EXPECT_EQ(Count("copy.Start"), 1u);
    // How many updates there are depends on the step the copy was made from, so only a minimum is
    // checked.
    EXPECT_GE(Count("part.Update"), 1u);
    EXPECT_EQ(Count("copy.OnDestroy"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, InstantiateFromStep,
                         ::testing::Values("Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                           "LateUpdate", "OnDisable", "OnDestroy"));
