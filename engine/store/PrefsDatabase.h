#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite side of the saved keys: one table of key -> value in WAL mode, statements prepared
// once. Opening never fails: an unusable file is moved aside for a fresh one, and when no file
// can be used at all the keys live in memory.
class PrefsDatabase {
public:
    // std::monostate stands for a stored value of a type the store never writes.
    using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

    static std::unique_ptr<PrefsDatabase> OpenIn(const std::filesystem::path& dataDir);
    static std::unique_ptr<PrefsDatabase> OpenInMemory();
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    std::optional<Value> Get(const std::string& key);  // nullopt when the key is absent
    void Set(const std::string& key, const Value& value);
    void Delete(const std::string& key);
    void DeleteAll();

    static constexpr const char* kFileName = "prefs.sqlite3";

private:
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    PrefsDatabase() = default;
    // Each of these throws OpenFailure when the database cannot be used.
    void Connect(const std::string& location);
    void CheckIntegrity();
    bool IsFresh();  // an empty database; one with another schema throws
    Statement Prepare(const char* sql);
    void Exec(const char* sql);
    std::string QueryText(const char* sql);
    [[noreturn]] void Fail() const;
    void Abandon();
    void Disconnect();

    std::unique_ptr<sqlite3, CloseDb> db_;
    Statement get_;
    Statement set_;
    Statement delete_;
    Statement deleteAll_;
};

}  // namespace engine
