#include "engine/store/PrefsDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/Log.h"
#include "tests/engine/store/StoreFixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

void FillStore(const fs::path& dir) {
    PlayerPrefs::Open(dir);
    for (int i = 0; i < 300; ++i)
        PlayerPrefs::SetString("key " + std::to_string(i), std::string(100, 'x'));
    PlayerPrefs::Close();
}

struct UnusableFile {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& file)> make;
};

class UnusableFileTest : public StoreTest, public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(UnusableFileTest, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().make(dir_, file_);
    const bool wasFile = fs::is_regular_file(file_);
    const std::string original = wasFile ? ReadFile(file_) : "";

    LogCapture log;
    PlayerPrefs::Open(dir_);

    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(log.Count("Saved keys file " + file_.string() + " is unusable"), 1);
    EXPECT_TRUE(log.Contains("moved it to " + aside[0].string()));
    if (wasFile) {
        EXPECT_EQ(ReadFile(aside[0]), original);
    }

    EXPECT_FALSE(PlayerPrefs::HasKey("key 1"));
    PlayerPrefs::SetInt("Level", 5);
    log.Clear();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(MovedAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Store, UnusableFileTest,
    ::testing::Values(
        UnusableFile{"Garbage",
                     [](const fs::path&, const fs::path& file) {
                         std::string bytes;
                         for (int i = 0; i < 200; ++i) bytes += "not a database at all\n";
                         WriteFile(file, bytes);
                     }},
        UnusableFile{"Truncated",
                     [](const fs::path& dir, const fs::path& file) {
                         FillStore(dir);
                         fs::resize_file(file, fs::file_size(file) / 2);
                     }},
        UnusableFile{"OtherSchema",
                     [](const fs::path&, const fs::path& file) {
                         RawDb raw(file);
                         raw.MustExec("CREATE TABLE scores (player TEXT, points INTEGER)");
                     }},
        UnusableFile{"WrongColumns",
                     [](const fs::path&, const fs::path& file) {
                         RawDb raw(file);
                         raw.MustExec(
                             "CREATE TABLE prefs (name TEXT PRIMARY KEY, data); "
                             "PRAGMA user_version = 1");
                     }},
        UnusableFile{"UnknownVersion",
                     [](const fs::path& dir, const fs::path& file) {
                         FillStore(dir);
                         RawDb raw(file);
                         raw.MustExec("PRAGMA user_version = 7");
                     }},
        UnusableFile{"Folder",
                     [](const fs::path&, const fs::path& file) { fs::create_directory(file); }}),
    [](const ::testing::TestParamInfo<UnusableFile>& info) { return info.param.name; });

TEST_F(StoreTest, AnUnusableFileTakesItsWriteAheadLogAside) {
    FillStore(dir_);
    const fs::path wal = dir_ / "kept-wal";
    {
        RawDb raw(file_);
        raw.MustExec(
            "PRAGMA journal_mode = WAL; UPDATE prefs SET value = 'changed' WHERE key = 'key 1'");
        fs::copy_file(file_.string() + "-wal", wal);
    }
    fs::resize_file(file_, fs::file_size(file_) / 2);
    fs::copy_file(wal, file_.string() + "-wal");
    const std::string walBytes = ReadFile(wal);

    PlayerPrefs::Open(dir_);

    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), walBytes);
    EXPECT_FALSE(PlayerPrefs::HasKey("key 1"));
    PlayerPrefs::SetInt("New", 1);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("New"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("key 1"));
}

TEST_F(StoreTest, CorruptFilesInTheSameSecondKeepEveryCopy) {
    for (int i = 0; i < 3; ++i) {
        PlayerPrefs::Close();
        WriteFile(file_, "garbage " + std::to_string(i) + std::string(600, '#'));
        PlayerPrefs::Open(dir_);
    }
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (const auto& path : aside) contents.insert(ReadFile(path).substr(0, 9));
    EXPECT_EQ(contents, (std::set<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST_F(StoreTest, ADataFolderThatCannotBeCreatedKeepsKeysInMemory) {
    const fs::path blocked = dir_ / "file";
    WriteFile(blocked, "a file where the folder should be");

    LogCapture log;
    PlayerPrefs::Open(blocked / "longshot");

    EXPECT_TRUE(
        log.Contains("Could not create the data folder " + (blocked / "longshot").string()));
    EXPECT_TRUE(log.Contains("kept in memory"));
    PlayerPrefs::SetInt("Level", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
}

// Another running instance holding the file must not cost the player their progress.
TEST_F(StoreTest, AFileLockedByAnotherInstanceIsLeftAlone) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Level", 9);
    PlayerPrefs::Close();

    {
        RawDb other(file_);
        other.MustExec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");

        LogCapture log;
        PlayerPrefs::Open(dir_);
        EXPECT_TRUE(log.Contains("Saved keys file " + file_.string() + " is in use"));
        EXPECT_TRUE(MovedAside().empty());
        EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    }
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
}

TEST_F(StoreTest, AFailedWriteLogsTheKeyAndPlayGoesOn) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Level", 1);

    RawDb other(file_);
    other.MustExec("BEGIN IMMEDIATE");
    LogCapture log;
    PlayerPrefs::SetString("Level", "secret value");
    EXPECT_TRUE(log.Contains("Could not save key \"Level\""));
    EXPECT_FALSE(log.Contains("secret value"));
    other.MustExec("ROLLBACK");

    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
    PlayerPrefs::SetInt("Level", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
}

}  // namespace
}  // namespace engine::test
