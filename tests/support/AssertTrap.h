#pragma once
#include <stdexcept>

#include "engine/core/Assert.h"

namespace testing_support {

// What a failed engine assert throws while an AssertTrap lives.
struct AssertFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns failed engine asserts into AssertFailure, so a test can expect one and a test that
// trips one fails alone instead of aborting the whole run.
class AssertTrap {
public:
    AssertTrap();
    ~AssertTrap();
    AssertTrap(const AssertTrap&) = delete;
    AssertTrap& operator=(const AssertTrap&) = delete;

private:
    engine::AssertHandler previous_;
};

}  // namespace testing_support
