/*
 * Plays haptic patterns and checks their counts, then the log lines written when there is no
 * device.
 */
#include "sdk/haptics/Haptics.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace sdk::test {
namespace {

TEST(HapticsTest, EachPatternIsCountedAndWithoutADeviceLogged) {
    engine::LogCapture log;
    // The counts are compared with their starting values, so earlier calls in the same process do
    // not matter.
    const int impacts = Haptics::mediumImpactCount();
    const int successes = Haptics::successCount();

    Haptics::MediumImpact();
    Haptics::Success();
    Haptics::Success();

    EXPECT_EQ(Haptics::mediumImpactCount(), impacts + 1);
    EXPECT_EQ(Haptics::successCount(), successes + 2);
    if (Haptics::hasDevice()) GTEST_SKIP() << "a haptic device plays the patterns here";
    EXPECT_EQ(log.Count("Haptic: medium impact"), 1);
    EXPECT_EQ(log.Count("Haptic: success"), 2);
}

}  // namespace
}  // namespace sdk::test
