/*
 * Checks that the cursor's lock mode and visibility, held as static state, read back as last set
 * when no window exists to apply them to.
 */
#include "engine/input/Cursor.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

TEST(CursorTest, WithoutAWindowTheSettingsAreKept) {
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
}

}  // namespace
}  // namespace engine::test
