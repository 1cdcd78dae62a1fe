/*
 * Keeps one process-wide list of reset functions and runs them in the order they were registered.
 */
#include "engine/core/StaticReset.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<StaticReset::Reset>& Resets() {
    // Created on first use, because registrations run while other files' statics are still being
    // initialised.
    static std::vector<StaticReset::Reset> resets;
    return resets;
}

}  // namespace

bool StaticReset::Register(Reset reset) {
    auto& resets = Resets();
    // Registering the same function twice keeps one entry.
    if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
    return true;
}

void StaticReset::ResetAll() {
    for (Reset reset : Resets()) reset();
}

}  // namespace engine
