#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace engine {

// The SQLite side of the saved keys: one table of key -> value in WAL mode, statements prepared
// once. Opening never fails. A file SQLite finds damaged is moved aside for a fresh one that
// keeps every key still readable; a file that cannot be used for any other reason (in use,
// read-only, a full disk, a foreign schema) is left as it is, and the keys live in memory.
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
    struct FreeValue {
        void operator()(sqlite3_value* value) const;
    };
    using SavedValue = std::unique_ptr<sqlite3_value, FreeValue>;
    using Rows = std::vector<std::pair<SavedValue, SavedValue>>;  // key, value

    PrefsDatabase() = default;
    static std::unique_ptr<PrefsDatabase> ReplaceCorrupt(std::unique_ptr<PrefsDatabase> damaged,
                                                         const std::filesystem::path& file,
                                                         const std::string& reason);
    // Each of these throws OpenFailure when the database cannot be used.
    void Connect(const std::string& location);
    void CheckIntegrity();
    void PrepareSchema();  // creates it in an empty database; another schema throws
    static int WaitWhileBusy(void* self, int tries);
    Statement Prepare(const char* sql);
    void Exec(const char* sql);
    std::string QueryText(const char* sql);
    [[noreturn]] void Fail() const;
    void Abandon();
    void Disconnect();
    Rows ReadableRows();
    static int ReadRows(sqlite3_stmt* statement, Rows& rows);
    size_t Restore(const Rows& rows);  // the number of keys written

    std::unique_ptr<sqlite3, CloseDb> db_;
    int busyTimeoutMs_ = 0;  // about a try per millisecond
    Statement get_;
    Statement set_;
    Statement delete_;
    Statement deleteAll_;
};

}  // namespace engine
