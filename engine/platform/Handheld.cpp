/*
 * Logs and counts each vibration pulse and then passes it to an optional hook, with everything
 * kept in one function-local state object built on first use.
 */
#include "engine/platform/Handheld.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct HandheldState {
    int vibrateCount = 0;
    std::function<void()> hook;
};

HandheldState& State() {
    static HandheldState state;
    return state;
}

}  // namespace

void Handheld::Vibrate() {
    HandheldState& state = State();
    ++state.vibrateCount;
    Log::Info("Vibrate");
    // Calling an empty std::function would throw, hence the test.
    if (state.hook) state.hook();
}

int Handheld::vibrateCount() {
    return State().vibrateCount;
}

void Handheld::SetVibrateHook(std::function<void()> hook) {
    State().hook = std::move(hook);
}

}  // namespace engine
