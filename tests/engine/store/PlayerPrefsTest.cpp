/*
 * Checks the values that PlayerPrefs keeps, through its static interface on a store opened in the
 * test folder. Most tests set keys, call Restart and read them again, so that the answers have to
 * come from the file and not from memory. Others cover defaults, reading as another type, rows
 * edited by hand and use while the store is closed. Reads pass a default that differs from the
 * expected value wherever a lost key could otherwise go unnoticed.
 */
#include "engine/store/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "tests/engine/store/StoreFixture.h"

namespace engine::test {
namespace {

class PlayerPrefsTest : public StoreTest {
protected:
    void SetUp() override {
        // The base set-up comes first because dir_ belongs to it.
        StoreTest::SetUp();
        PlayerPrefs::Open(dir_);
    }
};

TEST_F(PlayerPrefsTest, SavedKeysSurviveARestart) {
    PlayerPrefs::SetInt("Level", 3);
    PlayerPrefs::SetInt("Level", 7);
    PlayerPrefs::SetInt("Min", std::numeric_limits<int>::min());
    PlayerPrefs::SetFloat("Sensitivity", 0.35f);
    PlayerPrefs::SetString("Name", "Hunter");
    PlayerPrefs::SetString("Empty", "");

    Restart();

    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("Sensitivity"), 0.35f);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Hunter");
    EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
    // An empty string is a saved value like others, so the default must not take its place.
    EXPECT_EQ(PlayerPrefs::GetString("Empty", "default"), "");
}

TEST_F(PlayerPrefsTest, AbsentKeysReadTheDefault) {
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("Name", "none"), "none");
}

TEST_F(PlayerPrefsTest, DeletesSurviveARestart) {
    PlayerPrefs::SetInt("Level", 4);
    PlayerPrefs::SetInt("Sound", 2);
    PlayerPrefs::DeleteKey("Level");
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 2);

    PlayerPrefs::DeleteAll();
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("Sound"));
    PlayerPrefs::SetInt("Sound", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1);
}

// A key keeps the type of its last set; any other reading gives that reading's default.
TEST_F(PlayerPrefsTest, ReadingAsAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetInt("int", 2);
    PlayerPrefs::SetFloat("float", 2.0f);
    PlayerPrefs::SetString("string", "2");

    // Nothing is converted: the int 2 does not read as 2.0, nor the string "2" as a number.
    EXPECT_EQ(PlayerPrefs::GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("float", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("float", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("string", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("string", -1.0f), -1.0f);

    PlayerPrefs::SetFloat("int", 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("int", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("int"), 0.5f);
}

TEST_F(PlayerPrefsTest, HandEditedValuesOutsideWhatTheStoreWritesReadTheDefault) {
    PlayerPrefs::Close();
    {
        // The store is closed while the raw connection edits the file, and the block closes that
        // connection before the store opens again.
        RawDb raw(file_);
        // 4294967298 is 2^32 + 2, so cutting it to 32 bits would give a believable 2 instead of
        // the default.
        raw.MustExec(
            "INSERT INTO prefs VALUES ('big', 4294967298), ('null', NULL), ('blob', x'0102'),"
            " ('edited', 3)");
    }
    PlayerPrefs::Open(dir_);
    EXPECT_EQ(PlayerPrefs::GetInt("big", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("null", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("blob", "d"), "d");
    // The row exists even though its value reads as none of the types.
    EXPECT_TRUE(PlayerPrefs::HasKey("null"));
    EXPECT_EQ(PlayerPrefs::GetInt("edited"), 3);
}

// Keys come from outside; they must reach the table as data, never as SQL or patterns.
TEST_F(PlayerPrefsTest, KeysAreStoredVerbatim) {
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --",
        "Robert'); DELETE FROM prefs WHERE ('1'='1",
        "\"quoted\"",
        "%",
        "_",
        "Level",
        "level",
        "key with spaces\tand tab",
        "ключ",
        "",
        std::string("nul\0inside", 10),
        "?1",
    };
    // Values start at 1, because an absent key reads as 0 and would otherwise match the first one.
    for (size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetInt(keys[i], static_cast<int>(i + 1));
    PlayerPrefs::SetString("text", "'); DROP TABLE prefs; --");
    // Taken as a LIKE pattern, "%" would match all the keys; the loop below shows that only this
    // one is gone.
    PlayerPrefs::DeleteKey("%");

    Restart();

    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "%") continue;
        EXPECT_EQ(PlayerPrefs::GetInt(keys[i]), static_cast<int>(i + 1)) << keys[i];
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("%"));
    // The key with a nul inside is given its full length of 10; had it been cut at the nul, it
    // would be found here.
    EXPECT_FALSE(PlayerPrefs::HasKey(std::string("nul")));
    EXPECT_EQ(PlayerPrefs::GetString("text"), "'); DROP TABLE prefs; --");
}

TEST_F(PlayerPrefsTest, FloatsKeepTheirBits) {
    // Negative zero, the smallest denormal and infinity are values that a detour through decimal
    // text can easily lose.
    const std::vector<float> values = {0.1f, -0.0f, 1e-45f, std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < values.size(); ++i)
        PlayerPrefs::SetFloat("f" + std::to_string(i), values[i]);
    Restart();
    for (size_t i = 0; i < values.size(); ++i) {
        const float read = PlayerPrefs::GetFloat("f" + std::to_string(i), 42.0f);
        EXPECT_EQ(read, values[i]) << i;
        // -0.0 == 0.0 is true, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit(read), std::signbit(values[i])) << i;
    }
}

TEST_F(PlayerPrefsTest, KeysUsedWhileClosedStayInMemory) {
    PlayerPrefs::Close();
    LogCapture log;
    PlayerPrefs::SetInt("Level", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
    // Both the set and the get ran on a closed store, yet only one line is logged.
    EXPECT_EQ(log.Count("store is closed"), 1);

    PlayerPrefs::Open(dir_);
    // Opening reads the file afresh, and keys set while closed are dropped rather than written to
    // it.
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
}

}  // namespace
}  // namespace engine::test
