#pragma once
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/PlayerPrefs.h"

namespace engine::test {

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 300 keys "key 0" ... "key 299", each a string of 100 'x', written and closed.
inline void FillStore(const std::filesystem::path& dir) {
    PlayerPrefs::Open(dir);
    for (int i = 0; i < 300; ++i)
        PlayerPrefs::SetString("key " + std::to_string(i), std::string(100, 'x'));
    PlayerPrefs::Close();
}

// Drops, for the calling thread only, root's power to write where permissions say no, so a
// read-only folder is read-only for the store under test too.
class ScopedNoPermissionOverride {
public:
    ScopedNoPermissionOverride() {
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        dropped[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &header_, dropped);
    }
    ~ScopedNoPermissionOverride() { syscall(SYS_capset, &header_, saved_); }
    ScopedNoPermissionOverride(const ScopedNoPermissionOverride&) = delete;
    ScopedNoPermissionOverride& operator=(const ScopedNoPermissionOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

// A temporary data folder per test; the store is closed after each.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.sqlite3";
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
    }
    void Restart() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir_);
    }
    // The database files moved aside, without the logs that went with them.
    std::vector<std::filesystem::path> MovedAside() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal"))
                found.push_back(entry.path());
        }
        return found;
    }
    std::filesystem::path dir_;
    std::filesystem::path file_;
};

// A direct connection, for what the store itself would never write.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    void MustExec(const std::string& sql) {
        ASSERT_EQ(Exec(sql), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
    }
    // The first column of the first row, or "" when there is none.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        std::string text;
        if (statement && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace engine::test
