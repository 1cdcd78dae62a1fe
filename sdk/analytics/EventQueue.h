#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sdk {

struct QueuedEvent {
    int64_t id = 0;
    std::string session;
    std::string build;
    std::string json;  // one event object
};

// Events waiting for the collector, kept in SQLite (WAL) so that a crash or a kill loses none
// that Push returned for. At most `maxQueued` are kept: a push beyond that drops the oldest.
// Safe to use from several threads.
class EventQueue {
public:
    static constexpr const char* kFileName = "analytics.sqlite3";

    // A file that cannot be used is moved aside for a fresh one; with no usable file at all the
    // events live in memory.
    static std::unique_ptr<EventQueue> OpenIn(const std::filesystem::path& dataDir,
                                              size_t maxQueued);
    static std::unique_ptr<EventQueue> OpenInMemory(size_t maxQueued);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    void Push(const std::string& session, const std::string& build, const std::string& json);
    // The oldest events in order, at most `limit`, all of the oldest one's session and build.
    std::vector<QueuedEvent> OldestBatch(size_t limit);
    // Removes the events with ids in [first, last].
    void Remove(int64_t first, int64_t last);
    size_t size();
    int64_t dropped();  // events dropped for room since opening

private:
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct Finalize {
        void operator()(sqlite3_stmt* s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

    explicit EventQueue(size_t maxQueued) : maxQueued_(maxQueued) {}
    void Connect(const std::string& location);  // throws std::runtime_error
    void Exec(const char* sql);
    Statement Prepare(const char* sql);
    [[noreturn]] void Fail() const;
    void NoteDropped(int64_t count);

    std::mutex mutex_;
    size_t maxQueued_;
    int64_t dropped_ = 0;
    std::unique_ptr<sqlite3, CloseDb> db_;
    Statement begin_, commit_, rollback_, insert_, trim_, oldest_, remove_, count_;
};

}  // namespace sdk
