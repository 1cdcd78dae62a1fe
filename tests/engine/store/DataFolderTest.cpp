/*
 * Checks where DataFolder::Resolve puts the data folder and what happens when that folder cannot
 * be made. The parameterised test sets XDG_DATA_HOME and HOME for its own duration, resolves once,
 * and expects both the right path and an existing directory. The last test leads the log file and
 * the saved keys into the same blocked folder and counts the reports.
 */
#include "engine/store/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/core/Log.h"
#include "tests/engine/store/StoreFixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, because a later setenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was unset before is removed again rather than left empty, since the two
        // can mean different things.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

// An xdg without a value leaves the variable unset, while an empty string sets it to nothing; both
// cases are tried.
struct FolderCase {
    const char* name;
    std::optional<std::string> xdg;  // a leading '@' stands for the test folder
    std::optional<std::string> override;
    std::string expected;  // relative to the test folder
};

class DataFolderTest : public StoreTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(DataFolderTest, ResolvesAndCreatesTheFolder) {
    const FolderCase& c = GetParam();
    // The test folder is known only at run time, so "@/xdg" becomes that folder plus "/xdg", while
    // "relative" is passed on unchanged.
    const std::string xdg =
        c.xdg && c.xdg->starts_with('@') ? dir_.string() + c.xdg->substr(1) : c.xdg.value_or("");
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
    // HOME points into the test folder, so the cases that fall back to it do not touch the real
    // home.
    ScopedEnv homeEnv("HOME", (dir_ / "home").c_str());
    std::optional<fs::path> override;
    if (c.override) override = dir_ / *c.override;

    const fs::path folder = DataFolder::Resolve(override);

    EXPECT_EQ(folder, dir_ / c.expected);
    EXPECT_TRUE(fs::is_directory(folder));
}

// An absolute XDG path wins over HOME, and an empty or relative one counts as absent. An override
// wins over both and is used as it stands, without "longshot" added.
INSTANTIATE_TEST_SUITE_P(
    Store, DataFolderTest,
    ::testing::Values(FolderCase{"Xdg", "@/xdg", std::nullopt, "xdg/longshot"},
                      FolderCase{"Home", std::nullopt, std::nullopt, "home/.local/share/longshot"},
                      FolderCase{"EmptyXdg", "", std::nullopt, "home/.local/share/longshot"},
                      FolderCase{"RelativeXdgIgnored", "relative", std::nullopt,
                                 "home/.local/share/longshot"},
                      FolderCase{"Override", "@/xdg", "custom/data", "custom/data"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// A data folder that cannot be made costs the log file and the saved file; the player's stderr
// hears of each once, whether or not the log echoes there.
TEST_F(StoreTest, AFolderThatCannotBeMadeIsReportedOnceForEachThingItCosts) {
    // A regular file as the parent makes creating the folder fail even for root, which changed
    // permissions would not.
    const fs::path blocked = dir_ / "file";
    WriteFile(blocked, "a file where the folder should be");
    for (const bool echo : {true, false}) {
        Log::SetEchoToStderr(echo);
        LogCapture log;
        ::testing::internal::CaptureStderr();

        const fs::path folder = DataFolder::Resolve(blocked / "longshot");
        Log::SetFile(folder / "longshot.log");
        // Two lines are logged after the failure, so a report repeated for each line would push
        // the count above one.
        Log::Info("a line after the log file failed");
        Log::Info("another line");
        PlayerPrefs::Open(folder);

        const std::string err = ::testing::internal::GetCapturedStderr();
        // The log's file and echo setting outlast this round, so both are put back for the next
        // round and for other tests.
        Log::SetFile({});
        Log::SetEchoToStderr(true);
        const std::string logFile =
            "Could not open the log file " + (folder / "longshot.log").string();
        size_t reports = 0;
        // Counts how often the message occurs in the raw stderr text, so an echoed log line and a
        // direct print would add up to two.
        for (size_t at = err.find(logFile); at != std::string::npos; at = err.find(logFile, at + 1))
            ++reports;
        EXPECT_EQ(reports, 1u) << "echo " << echo << ":\n" << err;
        EXPECT_EQ(log.Count(logFile), 1) << "echo " << echo;
        EXPECT_EQ(log.Count("Could not create the data folder " + folder.string()), 1)
            << "echo " << echo;
        EXPECT_EQ(log.Count("nothing saved was lost"), 1) << "echo " << echo;
        PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace engine::test
