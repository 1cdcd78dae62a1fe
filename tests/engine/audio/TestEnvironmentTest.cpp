// The build hands every test its whole environment: the variables a test folder asks for and
// the asset folders every test world reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "tests/support/TestWorld.h"

namespace {

struct Variable {
    const char* name;
    const char* value;
};

TEST(TestEnvironmentTest, EveryVariableReachesTheTest) {
    const Variable variables[] = {
        {"SDL_AUDIODRIVER", "dummy"},
        {"LONGSHOT_ASSETS", LONGSHOT_ASSETS_DIR},
        {"LONGSHOT_GENERATED_ASSETS", LONGSHOT_GENERATED_ASSETS_DIR},
    };
    for (const Variable& v : variables) {
        const char* value = std::getenv(v.name);
        ASSERT_NE(value, nullptr) << v.name;
        EXPECT_EQ(std::string(value), v.value) << v.name;
    }
}

TEST(TestEnvironmentTest, ATestWorldFindsTheGeneratedSounds) {
    testing_support::TestWorld world;
    EXPECT_NE(engine::Resources::Load<engine::AudioClip>("sounds/menu_music.wav"), nullptr);
}

}  // namespace
