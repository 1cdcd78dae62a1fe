// Scene loads requested by game code, and what survives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/core/Scripted.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using core_tests::Scripted;
using testing_support::TestWorld;

namespace {

using Calls = std::vector<std::string>;

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hooks and recorded calls are shared by the whole process, so what another test left
        // behind must go before this one loads a scene.
        Scripted::Reset();
        dir = std::filesystem::temp_directory_path() /
              ("longshot_flow_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        Resources::AddRoot(dir);
        for (const char* name : {"A", "B", "C"}) WriteScene(name);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        Scripted::Reset();
    }
    // A scene of one object named after it, with a Scripted labelled the same.
    void WriteScene(const std::string& name) {
        std::ofstream(dir / "scenes" / (name + ".json"))
            << R"({"objects": [{"name": ")" << name
            << R"(", "components": [{"type": "Scripted", "label": ")" << name << R"("}]}]})";
    }
    std::string Active() { return SceneManager::GetActiveScene().name(); }

    TestWorld world;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(SceneFlowTest, ALoadAskedForInTheNewScenesCreationOrStartStepFollowsNextFrame) {
    for (const char* step : {"Awake", "Start"}) {
        Scripted::Reset();
        // The hook is bound to a label, not an object, so it can be set before B exists.
        Scripted::On("B", step, [](Scripted&) { SceneManager::LoadScene("C"); });
        ASSERT_TRUE(world.LoadScene("A"));
        // LoadScene only files a request; the swap happens in the Step below. B then asks for C
        // during that same frame, and this must count as a new request, not as one made while B is
        // still loading.
        SceneManager::LoadScene("B");
        world.Step();
        EXPECT_EQ(Active(), "B") << step;
        world.Step(1.0 / 60, 2);
        EXPECT_EQ(Active(), "C") << step;
        EXPECT_FALSE(world.log().Contains("ignored")) << step;
    }
}

TEST_F(SceneFlowTest, AnAsyncLoadFinishesWhileTimeIsFrozen) {
    ASSERT_TRUE(world.LoadScene("A"));
    // Game time stands still at scale zero, so the load has to advance by frames.
    Time::SetTimeScale(0);
    auto op = SceneManager::LoadSceneAsync("B");
    for (int i = 0; i < 10 && !op->isDone(); ++i) world.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(Active(), "B");
}

TEST_F(SceneFlowTest, ASecondLoadAskedForWhileOneIsPendingIsRefusedAndLogged) {
    ASSERT_TRUE(world.LoadScene("A"));
    auto op = SceneManager::LoadSceneAsync("B");
    // One frame starts the load without finishing it, so B is still pending when C is asked for.
    world.Step();
    SceneManager::LoadScene("C");
    EXPECT_TRUE(world.log().Contains("Scene load of \"C\" ignored: \"B\" is loading"));
    for (int i = 0; i < 10 && !op->isDone(); ++i) world.Step();
    EXPECT_EQ(Active(), "B");
}

TEST_F(SceneFlowTest, ASwapDisablesAndDestroysSceneObjectsButLeavesPersistentOnes) {
    ASSERT_TRUE(world.LoadScene("A"));
    GameObject* keeper = world.Create("Keeper");
    keeper->AddComponent<Scripted>("keeper");
    DontDestroyOnLoad(keeper);
    world.Step();
    // Drops the calls made while A and the keeper started up, leaving only those of the swap.
    Scripted::Calls().clear();
    SceneManager::LoadScene("B");
    world.Step();
    for (const char* step : {"OnDisable", "OnDestroy"})
        EXPECT_EQ(Scripted::CallsOf(step), Calls{std::string("A.") + step}) << step;
    Scripted::Calls().clear();
    world.Step();
    // The persistent object updates before those of the new scene, and A no longer updates at all.
    EXPECT_EQ(Scripted::CallsOf("Update"), (Calls{"keeper.Update", "B.Update"}));
}

TEST_F(SceneFlowTest, DelayedCallsAndDestroysOfAnUnloadedSceneDoNotReachTheNextOne) {
    ASSERT_TRUE(world.LoadScene("A"));
    GameObject* a = GameObject::Find("A");
    // The call and the destroy are both due at 0.5 s, after the swap to B but well within the
    // second stepped below.
    a->GetComponent<Scripted>()->Invoke("Ping", 0.5f);
    Destroy(a, 0.5f);
    SceneManager::LoadScene("B");
    world.StepSeconds(1.0);
    EXPECT_TRUE(Scripted::CallsOf("Ping").empty());
    ASSERT_NE(GameObject::Find("B"), nullptr);
    // A is destroyed once, by the swap; the delayed Destroy adds no second call and does not hit
    // B.
    EXPECT_EQ(Scripted::CallsOf("OnDestroy"), Calls{"A.OnDestroy"});
}
