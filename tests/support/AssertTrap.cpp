/*
 * Swaps the engine's assert handler for one that throws, and puts the previous one back on
 * destruction.
 */
#include "tests/support/AssertTrap.h"

namespace testing_support {
namespace {

[[noreturn]] void Throw(const engine::AssertInfo& info) {
    throw AssertFailure(info.message);
}

}  // namespace

AssertTrap::AssertTrap() : previous_(engine::SetAssertHandler(Throw)) {}

AssertTrap::~AssertTrap() {
    engine::SetAssertHandler(previous_);
}

}  // namespace testing_support
