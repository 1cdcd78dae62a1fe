/*
 * Keeps events as rows of an SQLite table, on disk or in memory, and hands them out oldest first.
 * Connect opens and checks the database and prepares the statements that the other methods run, so
 * it has to succeed before any of them is used. Those statements are shared and reset after use,
 * which is why Push, OldestBatch, Remove and size hold the mutex around them. Reading a batch
 * deletes nothing: rows leave through Remove or when Push trims the queue.
 */
#include "sdk/analytics/EventQueue.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"

namespace sdk {
namespace fs = std::filesystem;

namespace {

// The first drop and every thousandth after it are logged, so a queue without a collector does
// not log every event.
constexpr int64_t kDropLogEvery = 1000;

void MoveAside(const fs::path& file) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const fs::path aside = file.string() + ".broken-" + std::to_string(stamp);
    std::error_code ec;
    fs::rename(file, aside, ec);
    // These side files belong to the database just moved, and SQLite could otherwise take them for
    // the new file's own. They may not exist, so errors are ignored.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(file.string() + suffix, ec);
    engine::Log::Error("Analytics queue " + file.string() + " could not be used; moved to " +
                       aside.string() + " and started afresh");
}

}  // namespace

// The statements are declared after db_ and so are finalized before it; close_v2 would also put
// off the close while any remained.
void EventQueue::CloseDb::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void EventQueue::Finalize::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

std::unique_ptr<EventQueue> EventQueue::OpenIn(const fs::path& dataDir, size_t maxQueued) {
    const fs::path file = dataDir / kFileName;
    // The first try uses the file as it is, the second a fresh one if the first was moved aside.
    // After two failures the queue falls back to memory.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The constructor is private, so make_unique cannot be used here.
        std::unique_ptr<EventQueue> queue(new EventQueue(maxQueued));
        try {
            queue->Connect(file.string());
            return queue;
        } catch (const std::runtime_error& e) {
            engine::Log::Warning(std::string("Analytics queue: ") + e.what());
            // The database has to be closed before its file is renamed, which some platforms
            // refuse for an open file.
            queue.reset();
            if (attempt == 0 && fs::exists(file)) MoveAside(file);
        }
    }
    engine::Log::Error("Analytics events are kept in memory only: " + file.string() +
                       " cannot be opened");
    return OpenInMemory(maxQueued);
}

std::unique_ptr<EventQueue> EventQueue::OpenInMemory(size_t maxQueued) {
    std::unique_ptr<EventQueue> queue(new EventQueue(maxQueued));
    queue->Connect(":memory:");
    return queue;
}

EventQueue::~EventQueue() = default;

void EventQueue::Connect(const std::string& location) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        location.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
        nullptr);
    // Takes ownership before the check, because SQLite usually returns a handle even when opening
    // fails. Fail reads the message from it, and it still gets closed.
    db_.reset(db);
    if (rc != SQLITE_OK) Fail();
    // Waits up to two seconds for a lock held by another connection before reporting the database
    // as busy.
    sqlite3_busy_timeout(db, 2000);
    Exec("PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL survives a killed process; only a power cut can lose the last commits.
    Exec("PRAGMA synchronous=NORMAL");
    Statement check = Prepare("PRAGMA quick_check");
    if (sqlite3_step(check.get()) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) != "ok")
        throw std::runtime_error(location + " is damaged");
    // A statement that has stopped on a row keeps its read open, so it is finalized before the
    // table is created.
    check.reset();
    // AUTOINCREMENT never hands out an id again, even after the table has been emptied. The trim
    // in Push and the id ranges given to Remove rely on that.
    Exec(
        "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "session TEXT NOT NULL, build TEXT NOT NULL, body TEXT NOT NULL)");
    // Prepared after the table exists, since SQLite checks table names when it compiles a
    // statement. IMMEDIATE takes the write lock at BEGIN, so a locked database shows up before
    // anything is inserted.
    begin_ = Prepare("BEGIN IMMEDIATE");
    commit_ = Prepare("COMMIT");
    rollback_ = Prepare("ROLLBACK");
    insert_ = Prepare("INSERT INTO events (session, build, body) VALUES (?, ?, ?)");
    trim_ = Prepare("DELETE FROM events WHERE id <= ?");
    oldest_ = Prepare("SELECT id, session, build, body FROM events ORDER BY id LIMIT ?");
    remove_ = Prepare("DELETE FROM events WHERE id BETWEEN ? AND ?");
    count_ = Prepare("SELECT COUNT(*) FROM events");
}

void EventQueue::Exec(const char* sql) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
}

EventQueue::Statement EventQueue::Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        Fail();
    return Statement(s);
}

void EventQueue::Fail() const {
    throw std::runtime_error(db_ ? sqlite3_errmsg(db_.get()) : "out of memory");
}

namespace {

// The reset makes the statement ready for its next run and ends its hold on the database. Success
// is judged by the step, and a returned row counts as well as a plain finish.
bool Run(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form. A
    // NULL column becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : "";
}

}  // namespace

void EventQueue::Push(const std::string& session, const std::string& build,
                      const std::string& json) {
    std::lock_guard lock(mutex_);
    if (!Run(begin_.get())) {
        engine::Log::Error(std::string("Analytics event not queued: ") + sqlite3_errmsg(db_.get()));
        return;
    }
    BindText(insert_.get(), 1, session);
    BindText(insert_.get(), 2, build);
    BindText(insert_.get(), 3, json);
    if (!Run(insert_.get())) {
        engine::Log::Error(std::string("Analytics event not queued: ") + sqlite3_errmsg(db_.get()));
        // Without the rollback the transaction would stay open and the next BEGIN would fail.
        Run(rollback_.get());
        return;
    }
    // Ids grow by one and only the oldest ever go, so the kept ones are the last maxQueued ids.
    const int64_t newest = sqlite3_last_insert_rowid(db_.get());
    // With maxQueued 3 and newest id 10, ids up to 7 go and 8, 9 and 10 stay. While the queue is
    // still filling, the bound is zero or less and matches no row.
    sqlite3_bind_int64(trim_.get(), 1, newest - static_cast<int64_t>(maxQueued_));
    Run(trim_.get());
    const int64_t trimmed = sqlite3_changes(db_.get());
    if (!Run(commit_.get())) {
        engine::Log::Error(std::string("Analytics event not queued: ") + sqlite3_errmsg(db_.get()));
        Run(rollback_.get());
        return;
    }
    // Counted only after the commit, since a rollback brings the trimmed rows back.
    if (trimmed > 0) NoteDropped(trimmed);
}

// Called with mutex_ already held by Push, so it must not lock it again.
void EventQueue::NoteDropped(int64_t count) {
    const int64_t before = dropped_;
    dropped_ += count;
    // Comparing the quotients also catches a jump over a multiple: 990 to 1010 goes from 0 to 1
    // and is logged, 1010 to 1020 is not.
    if (before == 0 || before / kDropLogEvery != dropped_ / kDropLogEvery)
        engine::Log::Warning("Analytics queue is full (" + std::to_string(maxQueued_) +
                             " events): dropped the oldest, " + std::to_string(dropped_) +
                             " so far");
}

std::vector<QueuedEvent> EventQueue::OldestBatch(size_t limit) {
    std::lock_guard lock(mutex_);
    std::vector<QueuedEvent> batch;
    sqlite3_bind_int64(oldest_.get(), 1, static_cast<int64_t>(limit));
    while (sqlite3_step(oldest_.get()) == SQLITE_ROW) {
        QueuedEvent e{sqlite3_column_int64(oldest_.get(), 0), ColumnText(oldest_.get(), 1),
                      ColumnText(oldest_.get(), 2), ColumnText(oldest_.get(), 3)};
        // A batch ends where the session or build changes. For rows of sessions A, A, B it holds
        // the two A rows; B stays in the table and leads the next batch once those are removed.
        if (!batch.empty() &&
            (e.session != batch.front().session || e.build != batch.front().build))
            break;
        batch.push_back(std::move(e));
    }
    // Needed above all after an early break, when the statement is still on a row: it would keep
    // its read open, and the next limit could not be bound.
    sqlite3_reset(oldest_.get());
    return batch;
}

void EventQueue::Remove(int64_t first, int64_t last) {
    std::lock_guard lock(mutex_);
    sqlite3_bind_int64(remove_.get(), 1, first);
    sqlite3_bind_int64(remove_.get(), 2, last);
    // If the delete fails the events stay queued, and OldestBatch returns them again.
    if (!Run(remove_.get()))
        engine::Log::Error(std::string("Sent analytics events not removed from the queue: ") +
                           sqlite3_errmsg(db_.get()));
}

size_t EventQueue::size() {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    // A count that fails gives 0, the same as an empty queue.
    if (sqlite3_step(count_.get()) == SQLITE_ROW)
        n = static_cast<size_t>(sqlite3_column_int64(count_.get(), 0));
    sqlite3_reset(count_.get());
    return n;
}

int64_t EventQueue::dropped() {
    // Push may be changing the counter on another thread.
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace sdk
