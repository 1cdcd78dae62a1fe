/*
 * Checks what opening the store does with a file it cannot use, and that no saved key is lost
 * needlessly. Files that SQLite finds damaged must be moved aside byte for byte, with the readable
 * keys carried into a fresh store. Files that are merely blocked, locked or of another schema must
 * stay where they are while keys live in memory. The parameterised tests prepare a file, open the
 * store under a LogCapture, then compare the folder, the log and the keys; FilledKeysKept does the
 * counting for both groups.
 */
#include "engine/store/PrefsDatabase.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "tests/engine/store/StoreFixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// 300 keys with 100 bytes each make 30000 bytes of values, which spreads them over several pages,
// so damage can hit some and spare others.
const std::string kFilled(100, 'x');

// How many of FillStore's keys are there; each one that is must hold its value.
int FilledKeysKept() {
    int kept = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string key = "key " + std::to_string(i);
        // A missing key is not a failure here; the caller judges the count.
        if (!PlayerPrefs::HasKey(key)) continue;
        EXPECT_EQ(PlayerPrefs::GetString(key), kFilled) << key;
        ++kept;
    }
    return kept;
}

// A damaged file to try: make leaves it in the folder before the store is opened.
struct UnusableFile {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& file)> make;
};

class UnusableFileTest : public StoreTest, public ::testing::WithParamInterface<UnusableFile> {};

// Files SQLite itself finds damaged: moved aside as they were, with what still reads carried over.
TEST_P(UnusableFileTest, IsMovedAsideAndAFreshStoreKeepsWhatStillReads) {
    GetParam().make(dir_, file_);
    // The bytes are read before the store opens, to show later that the file was moved without
    // being changed.
    const std::string original = ReadFile(file_);

    LogCapture log;
    PlayerPrefs::Open(dir_);

    const auto aside = MovedAside();
    // An assertion rather than an expectation, because aside[0] is used below.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(log.Count("Saved keys file " + file_.string() + " is unusable"), 1);
    EXPECT_TRUE(log.Contains("moved it to " + aside[0].string()));
    EXPECT_EQ(ReadFile(aside[0]), original);
    // How many keys survive depends on the damage, so the test fixes no number but demands that
    // the log names the same one.
    const int kept = FilledKeysKept();
    EXPECT_TRUE(
        log.Contains("with the " + std::to_string(kept) + " keys that could still be read"));

    PlayerPrefs::SetInt("Level", 5);
    // With the log emptied, the checks after the restart show that the fresh store opens quietly
    // and nothing is moved a second time.
    log.Clear();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
    EXPECT_EQ(FilledKeysKept(), kept);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(MovedAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Store, UnusableFileTest,
    ::testing::Values(UnusableFile{"Garbage",
                                   [](const fs::path&, const fs::path& file) {
                                       std::string bytes;
                                       // 200 lines of 22 bytes give 4400 bytes that do not begin
                                       // with SQLite's header.
                                       for (int i = 0; i < 200; ++i)
                                           bytes += "not a database at all\n";
                                       WriteFile(file, bytes);
                                   }},
                      UnusableFile{"Truncated",
                                   [](const fs::path& dir, const fs::path& file) {
                                       FillStore(dir);
                                       // Cutting the file in half keeps the header and the early
                                       // pages, so SQLite recognises the file but finds pages
                                       // missing.
                                       fs::resize_file(file, fs::file_size(file) / 2);
                                   }}),
    [](const ::testing::TestParamInfo<UnusableFile>& info) { return info.param.name; });

TEST_F(StoreTest, OneDamagedPageCostsOnlyTheKeysOnIt) {
    FillStore(dir_);
    int page = 0;
    int keysOnPage = 0;
    int pageSize = 0;
    {
        // The raw connection lives only in this block, so it is closed before the file's bytes are
        // read and overwritten.
        RawDb raw(file_);
        // dbstat is SQLite's table of pages and needs a build that includes it. Offset 3 picks the
        // fourth leaf page of prefs, and ncell is the number of rows on it.
        const std::string leaf =
            "FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET "
            "3";
        page = std::stoi(raw.Text("SELECT pageno " + leaf));
        keysOnPage = std::stoi(raw.Text("SELECT ncell " + leaf));
        pageSize = std::stoi(raw.Text("PRAGMA page_size"));
    }
    std::string bytes = ReadFile(file_);
    // Pages are numbered from 1, so with 4096-byte pages page 5 starts at byte 16384.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page - 1) * pageSize, pageSize, '\xa5');
    WriteFile(file_, bytes);

    LogCapture log;
    PlayerPrefs::Open(dir_);

    ASSERT_EQ(MovedAside().size(), 1u);
    EXPECT_EQ(ReadFile(MovedAside()[0]), bytes);
    const int kept = FilledKeysKept();
    // Exactly the rows of the overwritten page may be missing: a page with 30 rows would leave
    // 270.
    EXPECT_EQ(kept, 300 - keysOnPage);
    EXPECT_TRUE(
        log.Contains("with the " + std::to_string(kept) + " keys that could still be read"));
    Restart();
    EXPECT_EQ(FilledKeysKept(), kept);
}

// Conditions held while the store opens. Ending one is a plain call, not a virtual one: with no
// descriptors left, UBSan cannot check a call on a polymorphic object such as a shared_ptr's count.
using Release = std::function<void()>;
class Held {
public:
    explicit Held(Release release) : release_(std::move(release)) {}
    ~Held() {
        // A case without a condition passes an empty function, and calling that would throw.
        if (release_) release_();
    }
    // A copy would run the release a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    Release release_;
};

// Every descriptor taken, as when the process has hit its limit.
Release NoFileDescriptorsLeft() {
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit low = old;
    // Only the soft limit is lowered, so the process may raise it again without privileges.
    low.rlim_cur = 64;
    setrlimit(RLIMIT_NOFILE, &low);
    std::vector<int> fds;
    fds.reserve(64);
    // Duplicates stderr until dup fails, which takes up each free descriptor number below 64.
    for (int fd; (fd = dup(2)) >= 0;) fds.push_back(fd);
    // The limits and the descriptors are captured by value because this runs after the function
    // has returned.
    return [old, fds] {
        for (int fd : fds) close(fd);
        setrlimit(RLIMIT_NOFILE, &old);
    };
}

// No room to grow any file, as on a full disk: writes past the limit fail.
Release NoRoomToWrite() {
    // By default this signal ends the process; when it is ignored, the write fails with an error
    // that the store can report.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit low = old;
    // Reading is not limited, but a write beyond the first 4096 bytes of a file fails.
    low.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &low);
    return [old, oldHandler] {
        // The limit goes up before the old handler returns, so no write in between can raise the
        // signal.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
    };
}

// The folder made read-only; as root the permission override is dropped for this thread too.
Release ReadOnly(const fs::path& dir) {
    // Without write permission on the folder, existing files can still be reached but no new ones
    // created.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // A std::function needs a callable that can be copied; through the shared pointer its copies
    // hold one and the same guard.
    auto noOverride = std::make_shared<std::optional<ScopedNoPermissionOverride>>(std::in_place);
    return [dir, noOverride] {
        // Ends the guard now instead of when the last copy of the function goes away.
        noOverride->reset();
        fs::permissions(dir, fs::perms::owner_all);
    };
}

// One case in the order it is used: make prepares the file, hold keeps a condition up while the
// store is open, and clear removes the obstacle before the second opening.
struct LeftAloneFile {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& file)> make;
    std::function<Release(const fs::path& dir)> hold;  // may be empty
    const char* why;                                   // what the log line says was wrong
    // The file holds FillStore's keys, readable again once `clear` has run.
    bool holdsKeys;
    std::function<void(const fs::path& file)> clear;  // may be empty
};

class LeftAloneFileTest : public StoreTest, public ::testing::WithParamInterface<LeftAloneFile> {};

// A file SQLite does not call damaged is never moved: its keys wait for the next run.
TEST_P(LeftAloneFileTest, KeepsTheFileAsItIsAndTheKeysInMemory) {
    const LeftAloneFile& c = GetParam();
    c.make(dir_, file_);
    // In one case a folder has the file's name, so there are no bytes to compare.
    const bool wasFile = fs::is_regular_file(file_);
    const std::string original = wasFile ? ReadFile(file_) : "";

    LogCapture log;
    {
        // The condition lasts until the store has closed again, and it ends before the checks
        // below, which need to read files themselves.
        const Held held(c.hold ? c.hold(dir_) : Release{});
        PlayerPrefs::Open(dir_);
        PlayerPrefs::SetInt("Level", 5);
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
        PlayerPrefs::Close();
    }

    EXPECT_TRUE(MovedAside().empty());
    EXPECT_EQ(fs::is_regular_file(file_), wasFile);
    if (wasFile) {
        EXPECT_EQ(ReadFile(file_), original);
    }
    const auto lines = log.Lines();
    // A single line covers the whole session, so the set that went only to memory must not add
    // another.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Saved keys file " + file_.string() + c.why), std::string::npos)
        << lines[0].text;
    EXPECT_NE(lines[0].text.find("nothing saved was lost"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("kept in memory"), std::string::npos) << lines[0].text;
    // "unusable" belongs to the message for files that are moved aside.
    EXPECT_EQ(lines[0].text.find("unusable"), std::string::npos) << lines[0].text;

    if (!c.holdsKeys) return;
    if (c.clear) c.clear(file_);
    log.Clear();
    PlayerPrefs::Open(dir_);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(FilledKeysKept(), 300);
    // The key set during the blocked session lived in memory and must not turn up in the file
    // later.
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
}

// The expected texts start with a space because the test joins them directly to the file's path.
// Only cases whose file was filled go through the second opening, and clear is given where the
// obstacle is still in the folder by then.
INSTANTIATE_TEST_SUITE_P(
    Store, LeftAloneFileTest,
    ::testing::Values(
        LeftAloneFile{"OtherSchema",
                      [](const fs::path&, const fs::path& file) {
                          RawDb raw(file);
                          // A sound SQLite file that has no prefs table.
                          raw.MustExec("CREATE TABLE scores (player TEXT, points INTEGER)");
                      },
                      {},
                      " could not be opened (unexpected schema",
                      false,
                      {}},
        LeftAloneFile{"WrongColumns",
                      [](const fs::path&, const fs::path& file) {
                          RawDb raw(file);
                          // The table's name and the version are the usual ones, so only the
                          // columns can give this file away.
                          raw.MustExec(
                              "CREATE TABLE prefs (name TEXT PRIMARY KEY, data); "
                              "PRAGMA user_version = 1");
                      },
                      {},
                      " could not be opened (unexpected schema",
                      false,
                      {}},
        LeftAloneFile{"NewerVersion",
                      [](const fs::path& dir, const fs::path& file) {
                          FillStore(dir);
                          RawDb raw(file);
                          // The keys are intact and only the version number differs, so setting it
                          // back to 1 is enough to read them again.
                          raw.MustExec("PRAGMA user_version = 7");
                      },
                      {},
                      " could not be opened (unexpected schema, version 7",
                      true,
                      [](const fs::path& file) {
                          RawDb raw(file);
                          raw.MustExec("PRAGMA user_version = 1");
                      }},
        LeftAloneFile{"FolderInItsPlace",
                      [](const fs::path&, const fs::path& file) { fs::create_directory(file); },
                      {},
                      " could not be opened (unable to open database file",
                      false,
                      {}},
        LeftAloneFile{"FolderInTheLogsPlace",
                      [](const fs::path& dir, const fs::path& file) {
                          // The store is filled first; then a folder takes the name that SQLite
                          // uses for the write-ahead log, so the database file exists but its log
                          // cannot be opened.
                          FillStore(dir);
                          fs::create_directory(file.string() + "-wal");
                      },
                      {},
                      " could not be opened (unable to open database file",
                      true,
                      [](const fs::path& file) { fs::remove(file.string() + "-wal"); }},
        LeftAloneFile{"NoFileDescriptorsLeft",
                      [](const fs::path& dir, const fs::path&) {
                          FillStore(dir);
                          // UBSan checks a call on a polymorphic type once, and needs a
                          // descriptor to do it: the log's calls are checked here, while
                          // there are some.
                          Log::Info("Taking every file descriptor for the next open");
                      },
                      [](const fs::path&) { return NoFileDescriptorsLeft(); },
                      " could not be opened (unable to open database file",
                      true,
                      {}},
        LeftAloneFile{"DiskFull",
                      [](const fs::path& dir, const fs::path&) { FillStore(dir); },
                      [](const fs::path&) { return NoRoomToWrite(); },
                      " could not be opened (disk I/O error",
                      true,
                      {}},
        LeftAloneFile{"ReadOnlyFolder",
                      [](const fs::path& dir, const fs::path&) { FillStore(dir); },
                      [](const fs::path& dir) { return ReadOnly(dir); },
                      " or its folder is read-only",
                      true,
                      {}}),
    [](const ::testing::TestParamInfo<LeftAloneFile>& info) { return info.param.name; });

TEST_F(StoreTest, AnUnusableFileTakesItsWriteAheadLogAside) {
    FillStore(dir_);
    const fs::path wal = dir_ / "kept-wal";
    {
        RawDb raw(file_);
        raw.MustExec(
            "PRAGMA journal_mode = WAL; UPDATE prefs SET value = 'changed' WHERE key = 'key 1'");
        // The log is copied while the connection is open, because SQLite normally folds it into
        // the database and deletes it when the last connection closes.
        fs::copy_file(file_.string() + "-wal", wal);
    }
    fs::resize_file(file_, fs::file_size(file_) / 2);
    // The copy goes back under the name where SQLite looks for the log of this file.
    fs::copy_file(wal, file_.string() + "-wal");
    const std::string walBytes = ReadFile(wal);

    PlayerPrefs::Open(dir_);

    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    // SQLite finds a log by adding "-wal" to the database's name, so the moved pair must still
    // match.
    EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), walBytes);
    // The log's change is part of what still reads.
    EXPECT_EQ(PlayerPrefs::GetString("key 1"), "changed");
    PlayerPrefs::SetInt("New", 1);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("New"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("key 1"), "changed");
}

TEST_F(StoreTest, CorruptFilesInTheSameSecondKeepEveryCopy) {
    for (int i = 0; i < 3; ++i) {
        // The store from the previous round has the file open, so it is closed before the next
        // garbage is written there.
        PlayerPrefs::Close();
        WriteFile(file_, "garbage " + std::to_string(i) + std::string(600, '#'));
        PlayerPrefs::Open(dir_);
    }
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    // Nine characters are just "garbage" and its number, so the set shows that no copy has
    // replaced another.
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
    // A saved key is put into the file first, so that there is something to lose.
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Level", 9);
    PlayerPrefs::Close();

    {
        RawDb other(file_);
        // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode
        // shuts them out too. Both last until the connection closes at the end of the block.
        other.MustExec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");

        LogCapture log;
        PlayerPrefs::Open(dir_);
        EXPECT_TRUE(log.Contains("Saved keys file " + file_.string() + " is in use"));
        EXPECT_TRUE(MovedAside().empty());
        // The saved key is out of reach for this session and must look absent, not wrong.
        EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    }
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
}

TEST_F(StoreTest, AFailedWriteLogsTheKeyAndPlayGoesOn) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Level", 1);

    RawDb other(file_);
    // This takes the write lock but leaves reading possible, so the store's next set fails while
    // its file stays readable.
    other.MustExec("BEGIN IMMEDIATE");
    LogCapture log;
    PlayerPrefs::SetString("Level", "secret value");
    EXPECT_TRUE(log.Contains("Could not save key \"Level\""));
    // The log names the key but must keep the player's value out.
    EXPECT_FALSE(log.Contains("secret value"));
    other.MustExec("ROLLBACK");

    // The failed set leaves both value and type as they were: still the int 1, not the string.
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
    // Once the lock is released, saving works again without reopening the store.
    PlayerPrefs::SetInt("Level", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
}

}  // namespace
}  // namespace engine::test
