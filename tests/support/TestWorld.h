#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/AssertTrap.h"

namespace testing_support {

// An engine on a manual clock: tests step exact frame times and read what happened. A failed
// engine assert throws AssertFailure while the world lives.
class TestWorld {
public:
    TestWorld();
    ~TestWorld();

    engine::Engine& engine() { return *engine_; }
    engine::ManualClock& clock() { return clock_; }
    engine::LogCapture& log() { return log_; }

    // Advances the clock by dt and runs one frame, `frames` times.
    void Step(double dt = 1.0 / 60.0, int frames = 1);
    // Runs frames of dt until `seconds` of real time have passed.
    void StepSeconds(double seconds, double dt = 1.0 / 60.0);

    engine::GameObject* Create(std::string name) {
        return engine::GameObject::Create(std::move(name));
    }
    // Builds a scene from JSON text and makes it the active one, as a scene load does.
    bool LoadSceneJson(std::string_view json, std::string name = "Test");
    bool LoadScene(const std::string& name) { return engine_->LoadSceneNow(name); }

private:
    AssertTrap trap_;
    engine::ManualClock clock_;
    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};

// A tree as the loader leaves it, one object a line, parents first: name, tag, layer, whether
// it is active, its local transform and its components (those switched off marked so).
std::string Outline(const engine::GameObject& root);

}  // namespace testing_support
