#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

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

private:
    sqlite3* db_ = nullptr;
};

}  // namespace engine::test
