#include "engine/store/PrefsDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct OpenFailure {
    int code;
    std::string reason;
    int systemErrno = 0;
};

// WAL with synchronous=NORMAL: a commit is in the OS before the set returns, so it survives the
// process being killed; only a power cut can lose the last few sets, and never corrupts the
// file. FULL would add an fsync to every set, which saved keys written in the middle of play
// cannot afford.
constexpr const char* kConfigure = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;";
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";
constexpr const char* kSchemaVersion = "1";
constexpr const char* kColumns =
    "SELECT group_concat(name || ':' || pk, ',') FROM pragma_table_info('prefs')";
constexpr const char* kExpectedColumns = "key:1,value:0";
// Long enough to ride out another instance's write, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 200;
// Opening happens once, before play: it may wait for several instances creating the file at once.
constexpr int kOpenBusyTimeoutMs = 1000;

bool IsBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Only what SQLite itself calls damaged is moved aside; any other failure (a full disk, no file
// descriptors left, a folder in the way) says nothing about the file, so it is kept as it is.
bool IsCorrupt(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsReadOnly(const OpenFailure& failure) {
    const int primary = failure.code & 0xff;
    const int e = failure.systemErrno;
    return primary == SQLITE_READONLY ||
           (primary == SQLITE_CANTOPEN && (e == EACCES || e == EPERM || e == EROFS));
}

std::string WhyNotUsed(const std::string& file, const OpenFailure& failure) {
    if (IsBusy(failure.code))
        return "Saved keys file " + file + " is in use (" + failure.reason + ")";
    if (IsReadOnly(failure))
        return "Saved keys file " + file + " or its folder is read-only (" + failure.reason + ")";
    return "Saved keys file " + file + " could not be opened (" + failure.reason + ")";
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

void LogLeftAlone(const std::string& why) {
    LogInMemory(why + "; the file was left as it is and nothing saved was lost");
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

void PrefsDatabase::FreeValue::operator()(sqlite3_value* value) const {
    sqlite3_value_free(value);
}

PrefsDatabase::~PrefsDatabase() {
    Disconnect();
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::OpenIn(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        LogInMemory("Could not create the data folder " + dataDir.string() + " (" + ec.message() +
                    "); nothing saved was lost");
        return OpenInMemory();
    }
    const fs::path file = dataDir / kFileName;
    // Some steps of opening (a read meeting a switch to WAL, the switch itself) fail at once
    // instead of waiting, so the whole open is tried again for as long as another would wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenBusyTimeoutMs);
    for (;;) {
        std::unique_ptr<PrefsDatabase> db(new PrefsDatabase);
        try {
            db->Connect(file.string());
            return db;
        } catch (const OpenFailure& failure) {
            if (IsCorrupt(failure.code)) return ReplaceCorrupt(std::move(db), file, failure.reason);
            db->Abandon();
            if (IsBusy(failure.code) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            LogLeftAlone(WhyNotUsed(file.string(), failure));
            return OpenInMemory();
        }
    }
}

// What still reads cleanly is carried over, so one damaged page costs only the keys on it.
std::unique_ptr<PrefsDatabase> PrefsDatabase::ReplaceCorrupt(std::unique_ptr<PrefsDatabase> damaged,
                                                             const fs::path& file,
                                                             const std::string& reason) {
    const Rows rows = damaged->ReadableRows();
    damaged->Abandon();
    const std::string unusable =
        "Saved keys file " + file.string() + " is unusable (" + reason + ")";
    std::error_code ec;
    const auto aside = MoveAside(file, ec);
    if (!aside) {
        auto memory = OpenInMemory();
        const size_t kept = memory->Restore(rows);
        LogInMemory(unusable + " and could not be moved aside (" + ec.message() +
                    "); it was left as it is, and the " + std::to_string(kept) +
                    " keys that could still be read are in memory");
        return memory;
    }
    std::unique_ptr<PrefsDatabase> fresh(new PrefsDatabase);
    try {
        fresh->Connect(file.string());
    } catch (const OpenFailure& failure) {
        fresh = OpenInMemory();
        const size_t kept = fresh->Restore(rows);
        LogInMemory(unusable + "; moved it to " + aside->string() +
                    " but could not create a fresh one (" + failure.reason + "); the " +
                    std::to_string(kept) + " keys that could still be read are in memory");
        return fresh;
    }
    const size_t kept = fresh->Restore(rows);
    Log::Warning(unusable + "; moved it to " + aside->string() +
                 " and started a fresh one with the " + std::to_string(kept) +
                 " keys that could still be read");
    return fresh;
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
    busyTimeoutMs_ = kOpenBusyTimeoutMs;
    sqlite3_busy_handler(raw, &PrefsDatabase::WaitWhileBusy, this);
    // Checked before anything is written, so a file moved aside stays as it was found.
    CheckIntegrity();
    // An empty file goes to WAL before its first write, so creating it costs no journal syncs;
    // nothing is written yet, so a foreign file is never changed by this.
    if (QueryText("PRAGMA page_count") == "0") Exec(kConfigure);
    PrepareSchema();
    Exec(kConfigure);
    busyTimeoutMs_ = kBusyTimeoutMs;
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

// The check and the creation are one write transaction: another instance creating the file at
// the same moment is either wholly before or wholly after it, never half-way.
void PrefsDatabase::PrepareSchema() {
    Exec("BEGIN IMMEDIATE");
    const std::string version = QueryText("PRAGMA user_version");
    if (version == "0" && QueryText("SELECT count(*) FROM sqlite_schema") == "0")
        Exec(kCreateSchema);
    else if (version != kSchemaVersion || QueryText(kColumns) != kExpectedColumns)
        throw OpenFailure{SQLITE_SCHEMA, "unexpected schema, version " + version};
    Exec("COMMIT");
}

// SQLite's own wait backs off up to 100 ms a try, which leaves instances opening together idle
// most of the time; a short fixed wait hands the lock on as soon as it is free.
int PrefsDatabase::WaitWhileBusy(void* self, int tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return tries < static_cast<PrefsDatabase*>(self)->busyTimeoutMs_;
}

// Walks the table from both ends: a damaged page stops each walk, so all but the keys between
// the first and the last damaged page are kept.
PrefsDatabase::Rows PrefsDatabase::ReadableRows() {
    Rows rows;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "SELECT key, value FROM prefs ORDER BY key", -1, &raw,
                           nullptr) != SQLITE_OK)
        return rows;
    const Statement forward(raw);
    if (ReadRows(forward.get(), rows) == SQLITE_DONE) return rows;
    const bool after = !rows.empty();
    const char* backwardSql = after
                                  ? "SELECT key, value FROM prefs WHERE key > ?1 ORDER BY key DESC"
                                  : "SELECT key, value FROM prefs ORDER BY key DESC";
    if (sqlite3_prepare_v2(db_.get(), backwardSql, -1, &raw, nullptr) != SQLITE_OK) return rows;
    const Statement backward(raw);
    if (after) sqlite3_bind_value(backward.get(), 1, rows.back().first.get());
    ReadRows(backward.get(), rows);
    return rows;
}

int PrefsDatabase::ReadRows(sqlite3_stmt* statement, Rows& rows) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        rows.emplace_back(SavedValue(sqlite3_value_dup(sqlite3_column_value(statement, 0))),
                          SavedValue(sqlite3_value_dup(sqlite3_column_value(statement, 1))));
    return rc;
}

size_t PrefsDatabase::Restore(const Rows& rows) {
    sqlite3* db = db_.get();
    sqlite3_stmt* statement = set_.get();
    bool written = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto row = rows.begin(); written && row != rows.end(); ++row) {
        const ResetOnExit reset(statement);
        sqlite3_bind_value(statement, 1, row->first.get());
        sqlite3_bind_value(statement, 2, row->second.get());
        written = sqlite3_step(statement) == SQLITE_DONE;
    }
    if (written) written = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (written) return rows.size();
    Log::Error(std::string("Could not copy the keys that could still be read: ") +
               sqlite3_errmsg(db));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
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
    throw OpenFailure{sqlite3_extended_errcode(db_.get()), sqlite3_errmsg(db_.get()),
                      sqlite3_system_errno(db_.get())};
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
