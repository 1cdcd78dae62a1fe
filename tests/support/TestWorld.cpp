/*
 * Runs an engine frame by frame on a manual clock and prints object trees as text for comparison.
 * Statics and loaded resources are global, so they are cleared both before the engine is built and
 * after it is gone, which keeps one test from affecting the next.
 */
#include "tests/support/TestWorld.h"

#include <cstdio>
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
    // A fixed seed gives every world the same random sequence.
    engine::Random::InitState(1);
    engine::Log::SetEchoToStderr(std::getenv("LONGSHOT_TEST_LOG") != nullptr);
    engine_ = std::make_unique<engine::Engine>(clock_);
}

TestWorld::~TestWorld() {
    // The engine goes first, while the statics and resources its objects may use still exist.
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
    // Rounds to the nearest whole frame: 1.0 s at 0.3 s gives 3.83, cut to 3 frames, or 0.9 s.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    Step(dt, frames);
}

bool TestWorld::LoadSceneJson(std::string_view json, std::string name) {
    const auto doc = engine::Json::parse(json, nullptr, false);
    auto scene = std::make_unique<engine::Scene>(std::move(name));
    // Bad JSON is discarded instead of throwing. On either failure the previously active scene
    // stays.
    if (doc.is_discarded()) return false;
    if (!engine::SceneLoader::LoadJsonInto(*scene, doc, "test.json")) return false;
    engine_->ActivateBuiltScene(std::move(scene));
    return true;
}

namespace {
void OutlineInto(const engine::GameObject& go, const std::string& indent, std::string& out) {
    const engine::Transform& t = go.transform();
    const engine::Vector3 p = t.localPosition(), s = t.localScale();
    const engine::Quaternion q = t.localRotation();
    // Ten floats of at most 12 characters plus 27 of text make 147, so the line fits.
    char place[160];
    std::snprintf(place, sizeof place, " at %g %g %g turned %g %g %g %g scaled %g %g %g", p.x, p.y,
                  p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z);
    out += indent + go.name() + " tag " + go.tag() + " layer " + std::to_string(go.layer()) +
           (go.activeSelf() ? "" : " inactive") + place;
    for (const auto& c : go.components()) {
        // The transform is listed among the components but is already printed above.
        if (c.get() == &t) continue;
        out += " " + (c->typeInfo() ? c->typeInfo()->name : std::string("?")) +
               (c->enabled() ? "" : " (off)");
    }
    out += "\n";
    for (int i = 0; i < t.childCount(); ++i)
        OutlineInto(t.GetChild(i)->gameObject(), indent + "  ", out);
}
}  // namespace

std::string Outline(const engine::GameObject& root) {
    std::string out;
    OutlineInto(root, "", out);
    return out;
}

}  // namespace testing_support
