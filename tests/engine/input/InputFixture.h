#pragma once
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "tests/support/TestWorld.h"

namespace engine::test {

// An engine with an input module; frames of 0.1 s keep the axis easing in round numbers.
class InputTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.1;

    InputTest() : input(world.engine().AddModule<InputModule>()) {
        world.Step(kFrame);  // the clock's first frame has no length
    }

    void Frame() { world.Step(kFrame); }
    void Press(KeyCode key) { input.InjectKey(key, true); }
    void Release(KeyCode key) { input.InjectKey(key, false); }

    testing_support::TestWorld world;
    InputModule& input;
};

}  // namespace engine::test
