/*
 * Checks that the engine runs its modules by phase, whatever order they were added in, and turns
 * away a module that does not fit its phase. Small Probe modules append the name of their phase
 * and hook to the shared gCalls, so one world.Step leaves a list that can be compared whole. A
 * test that steps the world clears gCalls after adding its modules, since the list is global and
 * carries over from test to test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::AssertFailure;
using testing_support::TestWorld;

namespace {

std::vector<std::string> gCalls;

// Records each step it takes as "<phase>.<hook>".
template <ModulePhase P>
class Probe : public EngineModule {
public:
    static constexpr ModulePhase kPhase = P;

protected:
    void Record(const char* hook) { gCalls.push_back(std::string(RuleOf(P).name) + "." + hook); }
};

class PlatformProbe final : public Probe<ModulePhase::Platform> {
public:
    void PollEvents() override { Record("PollEvents"); }
};
class InputProbe final : public Probe<ModulePhase::Input> {
public:
    void PollEvents() override { Record("PollEvents"); }
};
class NetworkProbe final : public Probe<ModulePhase::Network> {
public:
    void PollEvents() override { Record("PollEvents"); }
};
class AudioProbe final : public Probe<ModulePhase::Audio> {};
class PhysicsProbe final : public Probe<ModulePhase::Physics> {
public:
    void FixedStep(float) override { Record("FixedStep"); }
};
class SceneRenderProbe final : public Probe<ModulePhase::SceneRender> {
public:
    void Render() override { Record("Render"); }
    void FrameEnd() override { Record("FrameEnd"); }
};
class UIProbe final : public Probe<ModulePhase::UI> {
public:
    void PreUpdate() override { Record("PreUpdate"); }
    void Render() override { Record("Render"); }
};
class ControlsProbe final : public Probe<ModulePhase::Controls> {
public:
    void FrameEnd() override { Record("FrameEnd"); }
};
// Claims the input phase but steps physics.
class MisplacedProbe final : public Probe<ModulePhase::Input> {
public:
    void FixedStep(float) override {}
};

TEST(ModulePhaseTest, ModulesAddedInAnyOrderRunInPhaseOrder) {
    TestWorld world;
    Engine& e = world.engine();
    e.AddModule<ControlsProbe>();
    e.AddModule<UIProbe>();
    e.AddModule<InputProbe>();
    e.AddModule<SceneRenderProbe>();
    e.AddModule<AudioProbe>();
    e.AddModule<PhysicsProbe>();
    e.AddModule<PlatformProbe>();
    e.AddModule<NetworkProbe>();
    gCalls.clear();
    world.Step(0.02);
    // The step decides the order first, and the phase only within a step: UI.PreUpdate comes
    // before SceneRender.Render, yet UI.Render follows it because UI is the later phase.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Platform.PollEvents", "Input.PollEvents",
                                                "Network.PollEvents", "Physics.FixedStep",
                                                "UI.PreUpdate", "SceneRender.Render", "UI.Render",
                                                "SceneRender.FrameEnd", "Controls.FrameEnd"}));
    // AudioProbe overrides no hook and so leaves nothing in gCalls; looking it up is what shows
    // that it was added.
    EXPECT_NE(e.GetModule<AudioProbe>(), nullptr);
}

TEST(ModulePhaseTest, AWronglyPlacedModuleIsRefused) {
    TestWorld world;
    Engine& e = world.engine();
    e.AddModule<InputProbe>();
    EXPECT_THROW(e.AddModule<InputProbe>(), AssertFailure);      // a second of its phase
    EXPECT_THROW(e.AddModule<MisplacedProbe>(), AssertFailure);  // a step its phase lacks
    EXPECT_EQ(e.GetModule<MisplacedProbe>(), nullptr);
    gCalls.clear();
    world.Step(0.02);
    // One entry, not two: the refused second InputProbe is not polled.
    EXPECT_EQ(gCalls, std::vector<std::string>{"Input.PollEvents"});
}

TEST(ModulePhaseTest, EveryPhaseNamesTheStepsItTakes) {
    // The steps follow from the hooks a module overrides: Render gives the Render bit, FrameEnd
    // the Cleanup bit, and AudioProbe, with no overrides, gives 0.
    EXPECT_EQ(ModuleStepsOf<SceneRenderProbe>(),
              StepBit(FrameStep::Render) | StepBit(FrameStep::Cleanup));
    EXPECT_EQ(ModuleStepsOf<AudioProbe>(), 0);
    for (int p = 0; p <= static_cast<int>(ModulePhase::Controls); ++p)
        EXPECT_NE(std::string(RuleOf(static_cast<ModulePhase>(p)).name), "");
}

}  // namespace
