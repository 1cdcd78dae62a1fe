/*
 * Checks that player settings survive a round trip through PlayerPrefs and that bad values do no
 * harm. Values go in through the setters, or straight into PlayerPrefs under the setting's key to
 * imitate a damaged save, and are read back through the getters. Saved values are cleared first,
 * because the defaults can be seen only when nothing is stored.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/store/PlayerPrefs.h"
#include "game/player/PlayerSettings.h"
#include "tests/game/player/RigFixture.h"

namespace game::testing {
namespace {

using PS = PlayerSettings;

TEST_F(RigTest, LookSensitivityIsKeptWithinItsRange) {
    engine::PlayerPrefs::DeleteAll();
    EXPECT_EQ(PS::LookSensitivity(), 1.0f) << "never saved";
    struct Case {
        float set, read;
    };
    // Out-of-range sensitivities are pulled to the nearer limit instead of being refused: 10 reads
    // as the maximum, 0 and -3 as the minimum.
    const Case cases[] = {{1.5f, 1.5f},
                          {0.0f, PS::kMinLookSensitivity},
                          {10.0f, PS::kMaxLookSensitivity},
                          {-3.0f, PS::kMinLookSensitivity}};
    for (const Case& c : cases) {
        PS::SetLookSensitivity(c.set);
        EXPECT_EQ(PS::LookSensitivity(), c.read) << c.set;
    }
    // The minimum expected next is what the -3 case left saved, so the order of the cases matters
    // here.
    PS::SetLookSensitivity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(PS::LookSensitivity(), PS::kMinLookSensitivity) << "a NaN is not saved";
    // Writing past the setter shows that the limit is applied on reading too.
    engine::PlayerPrefs::SetFloat(PS::kLookSensitivityKey, 99.0f);
    EXPECT_EQ(PS::LookSensitivity(), PS::kMaxLookSensitivity) << "an out-of-range saved value";
}

TEST_F(RigTest, ReticleColourAndHandednessHaveTheirOwnKeys) {
    engine::PlayerPrefs::DeleteAll();
    EXPECT_EQ(PS::ReticleColorIndex(), 0);
    EXPECT_FALSE(PS::LeftHanded());
    int changes = 0;
    auto listener = PS::ESettingsChanged.Subscribe([&] { ++changes; });
    PS::SetReticleColorIndex(2);
    PS::SetLeftHanded(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PS::kReticleColorKey), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PS::kLeftHandedKey), 1);
    EXPECT_EQ(changes, 2);
    // Unlike the sensitivity, a wrong index is not moved to the nearest valid one: the 2 saved
    // earlier stays.
    PS::SetReticleColorIndex(99);
    EXPECT_EQ(PS::ReticleColorIndex(), 2) << "an index outside the list is refused";
    // Here the bad value really is stored, so there is no earlier index to fall back on and the
    // getter answers 0.
    engine::PlayerPrefs::SetInt(PS::kReticleColorKey, -4);
    EXPECT_EQ(PS::ReticleColorIndex(), 0) << "a corrupt saved index reads as the first";
}

}  // namespace
}  // namespace game::testing
