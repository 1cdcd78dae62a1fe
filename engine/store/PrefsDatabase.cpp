#include "engine/store/PrefsDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct OpenFailure {
    int code;
    std::string reason;
};

// WAL with synchronous=NORMAL: a commit is in the OS before the set returns, so it survives the
// process being killed; only a power cut can lose the last few sets, and never corrupts the
// file. FULL would add an fsync to every set, which saved keys written in the middle of play
// cannot afford.
constexpr const char* kConfigure = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;";
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* kSchemaVersion = "1";
constexpr const char* kColumns =
    "SELECT group_concat(name || ':' || pk, ',') FROM pragma_table_info('prefs')";
constexpr const char* kExpectedColumns = "key:1,value:0";
// Long enough to ride out another instance's write, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 200;

bool IsBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// The -wal and -journal files hold part of the old database: they go with it, so the copy stays
// readable and the fresh file never meets them.
std::optional<fs::path> MoveAside(const fs::path& file, std::error_code& ec) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    std::string aside = base;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) return std::nullopt;
    for (const char* suffix : {"-wal", "-journal"}) {
        const fs::path sibling = file.string() + suffix;
        if (fs::exists(sibling, ec)) fs::rename(sibling, aside + suffix, ec);
        if (ec) return std::nullopt;
    }
    fs::remove(file.string() + "-shm", ec);
    if (ec) return std::nullopt;
    return aside;
}

void LogInMemory(const std::string& why) {
    Log::Error(why + "; saved keys are kept in memory for this run");
}

class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

int BindKey(sqlite3_stmt* statement, const std::string& key) {
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

int BindValue(sqlite3_stmt* statement, int index, const PrefsDatabase::Value& value) {
    struct Binder {
        sqlite3_stmt* s;
        int i;
        int operator()(std::monostate) const { return sqlite3_bind_null(s, i); }
        int operator()(std::int64_t v) const { return sqlite3_bind_int64(s, i, v); }
        int operator()(double v) const { return sqlite3_bind_double(s, i, v); }
        int operator()(const std::string& v) const {
            return sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        }
    };
    return std::visit(Binder{statement, index}, value);
}

PrefsDatabase::Value ColumnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return std::int64_t{sqlite3_column_int64(statement, column)};
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_TEXT: {
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
        }
        default:
            return std::monostate{};
    }
}

}  // namespace

void PrefsDatabase::CloseDb::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void PrefsDatabase::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PrefsDatabase::~PrefsDatabase() {
    Disconnect();
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenIn(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        LogInMemory("Could not create the data folder " + dataDir.string() + " (" + ec.message() +
                    ")");
        return OpenInMemory();
    }
    const fs::path file = dataDir / kFileName;
    std::unique_ptr<PrefsDatabase> db(new PrefsDatabase);
    try {
        db->Connect(file.string());
        return db;
    } catch (const OpenFailure& failure) {
        db->Abandon();
        if (IsBusy(failure.code)) {
            LogInMemory("Saved keys file " + file.string() + " is in use (" + failure.reason + ")");
            return OpenInMemory();
        }
        const auto aside = MoveAside(file, ec);
        if (!aside) {
            LogInMemory("Saved keys file " + file.string() + " is unusable (" + failure.reason +
                        ") and could not be moved aside (" + ec.message() + ")");
            return OpenInMemory();
        }
        Log::Warning("Saved keys file " + file.string() + " is unusable (" + failure.reason +
                     "); moved it to " + aside->string() + " and started a fresh one");
    }
    try {
        db->Connect(file.string());
        return db;
    } catch (const OpenFailure& failure) {
        LogInMemory("Could not create a fresh saved keys file " + file.string() + " (" +
                    failure.reason + ")");
        return OpenInMemory();
    }
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenInMemory() {
    std::unique_ptr<PrefsDatabase> db(new PrefsDatabase);
    try {
        db->Connect(":memory:");
    } catch (const OpenFailure& failure) {
        // Only running out of memory gets here.
        throw std::runtime_error("in-memory saved keys: " + failure.reason);
    }
    return db;
}

void PrefsDatabase::Connect(const std::string& location) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(location.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) Fail();
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Checked before anything is written, so a file moved aside stays as it was found.
    CheckIntegrity();
    const bool fresh = IsFresh();
    Exec(kConfigure);
    if (fresh) Exec(kCreateSchema);
    get_ = Prepare("SELECT value FROM prefs WHERE key = ?1");
    set_ = Prepare(
        "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    delete_ = Prepare("DELETE FROM prefs WHERE key = ?1");
    deleteAll_ = Prepare("DELETE FROM prefs");
}

void PrefsDatabase::CheckIntegrity() {
    std::string result = QueryText("PRAGMA quick_check");
    if (result == "ok") return;
    std::replace(result.begin(), result.end(), '\n', ' ');
    throw OpenFailure{SQLITE_CORRUPT, "integrity check failed: " + result};
}

bool PrefsDatabase::IsFresh() {
    const std::string version = QueryText("PRAGMA user_version");
    if (version == "0" && QueryText("SELECT count(*) FROM sqlite_schema") == "0") return true;
    if (version != kSchemaVersion || QueryText(kColumns) != kExpectedColumns)
        throw OpenFailure{SQLITE_SCHEMA, "unexpected schema"};
    return false;
}

PrefsDatabase::Statement PrefsDatabase::Prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
        SQLITE_OK)
        Fail();
    return Statement(raw);
}

void PrefsDatabase::Exec(const char* sql) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
}

std::string PrefsDatabase::QueryText(const char* sql) {
    const Statement statement = Prepare(sql);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) Fail();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return text ? text : "";
}

void PrefsDatabase::Fail() const {
    throw OpenFailure{sqlite3_extended_errcode(db_.get()), sqlite3_errmsg(db_.get())};
}

// Closing the last connection would checkpoint the log into the file and delete it; an unusable
// file is kept exactly as it was found instead.
void PrefsDatabase::Abandon() {
    if (db_) sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Disconnect();
}

void PrefsDatabase::Disconnect() {
    get_.reset();
    set_.reset();
    delete_.reset();
    deleteAll_.reset();
    db_.reset();
}

std::optional<PrefsDatabase::Value> PrefsDatabase::Get(const std::string& key) {
    sqlite3_stmt* statement = get_.get();
    const ResetOnExit reset(statement);
    int rc = BindKey(statement, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return ColumnValue(statement, 0);
    if (rc != SQLITE_DONE)
        Log::Error("Could not read key \"" + key + "\": " + sqlite3_errmsg(db_.get()));
    return std::nullopt;
}

void PrefsDatabase::Set(const std::string& key, const Value& value) {
    sqlite3_stmt* statement = set_.get();
    const ResetOnExit reset(statement);
    int rc = BindKey(statement, key);
    if (rc == SQLITE_OK) rc = BindValue(statement, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        Log::Error("Could not save key \"" + key + "\": " + sqlite3_errmsg(db_.get()));
}

void PrefsDatabase::Delete(const std::string& key) {
    sqlite3_stmt* statement = delete_.get();
    const ResetOnExit reset(statement);
    int rc = BindKey(statement, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        Log::Error("Could not delete key \"" + key + "\": " + sqlite3_errmsg(db_.get()));
}

void PrefsDatabase::DeleteAll() {
    sqlite3_stmt* statement = deleteAll_.get();
    const ResetOnExit reset(statement);
    if (sqlite3_step(statement) != SQLITE_DONE)
        Log::Error(std::string("Could not delete the saved keys: ") + sqlite3_errmsg(db_.get()));
}

}  // namespace engine
