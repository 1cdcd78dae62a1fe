/*
 * Builds an engine on a manual clock from a known global state, and drives it frame by frame.
 * Resources, static state and the random seed are reset before the engine exists, so one test does
 * not affect the next.
 */
#include "tests/support/TestWorld.h"

#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"

namespace testing_support {

TestWorld::TestWorld() {
    const char* assets = std::getenv("LONGSHOT_ASSETS");
    engine::Resources::SetRoot(assets ? assets : LONGSHOT_ASSETS_DIR);
    if (const char* generated = std::getenv("LONGSHOT_GENERATED_ASSETS"))
        engine::Resources::AddRoot(generated);
    engine::Resources::UnloadAll();
    engine::StaticReset::ResetAll();
    engine::Random::InitState(1);
    engine::Log::SetEchoToStderr(std::getenv("LONGSHOT_TEST_LOG") != nullptr);
    engine_ = std::make_unique<engine::Engine>(clock_);
}

TestWorld::~TestWorld() {
    // The engine goes first, while the static state and resources its objects may use are still
    // there.
    engine_.reset();
    engine::StaticReset::ResetAll();
    engine::Resources::UnloadAll();
}

void TestWorld::Step(double dt, int frames) {
    for (int i = 0; i < frames; ++i) {
        clock_.Advance(dt);
        engine_->Tick();
    }
}

void TestWorld::StepSeconds(double seconds, double dt) {
    // Adding 0.5 rounds to the nearest frame, so a quotient of 59.999 still runs 60 frames.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    Step(dt, frames);
}

bool TestWorld::LoadSceneJson(std::string_view json, std::string name) {
    // With exceptions off, bad text gives a discarded value, and the active scene stays.
    const auto doc = engine::Json::parse(json, nullptr, false);
    auto scene = std::make_unique<engine::Scene>(std::move(name));
    if (doc.is_discarded()) return false;
    if (!engine::SceneLoader::LoadJsonInto(*scene, doc, "test.json")) return false;
    engine_->ActivateBuiltScene(std::move(scene));
    return true;
}

}  // namespace testing_support
