/*
 * Keeps one record of calls and one table of hooks that all Scripted components share, so a test
 * can script and inspect objects it never created itself. Each step goes through Run, which
 * records the call and then looks up a hook by label and step. Both stores outlive a single test,
 * so Reset has to be called between tests.
 */
#include "tests/engine/core/Scripted.h"

#include "engine/core/TypeRegistry.h"

namespace core_tests {
namespace {
std::map<std::pair<std::string, std::string>, Scripted::Hook> gHooks;
std::vector<std::string> gCalls;
}  // namespace

LONGSHOT_REGISTER_TYPE(Scripted) {
    type.Base<engine::Component>();
    type.Field("label", &Scripted::label);
    type.Field("other", &Scripted::other);
    type.Operation("Ping", &Scripted::Ping);
    type.Operation("Pong", &Scripted::Pong);
}

void Scripted::On(const std::string& label, const std::string& step, Hook hook) {
    // A second hook for the same label and step replaces the first.
    gHooks[{label, step}] = std::move(hook);
}

void Scripted::Reset() {
    gHooks.clear();
    gCalls.clear();
}

std::vector<std::string>& Scripted::Calls() {
    return gCalls;
}

std::vector<std::string> Scripted::CallsOf(const std::string& step) {
    std::vector<std::string> out;
    // The dot in the suffix keeps "Update" from also matching "a.FixedUpdate" or "a.LateUpdate".
    for (const auto& c : gCalls)
        if (c.ends_with("." + step)) out.push_back(c);
    return out;
}

void Scripted::Run(const std::string& step) {
    // Recorded before the hook runs, so calls that the hook causes come later in the record.
    gCalls.push_back(label + "." + step);
    auto it = gHooks.find({label, step});
    if (it == gHooks.end() || !it->second) return;
    const Hook hook = it->second;  // the hook may script itself again
    hook(*this);
}

}  // namespace core_tests
