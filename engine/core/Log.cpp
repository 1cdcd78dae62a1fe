/*
 * Writes each log line to stderr, to an optional file and to registered sinks. One mutex guards
 * the shared state, but sinks are called from a copy after it is released, so a sink may itself
 * log or add and remove sinks without deadlock. LogCapture is such a sink, storing lines under a
 * mutex of its own.
 */
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool echo = true;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
};

LogState& State() {
    static LogState* state = new LogState;  // outlives every static that logs at exit
    return *state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "Warning: ";
        case LogLevel::Error:
            return "Error: ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::map<int, Sink> sinks;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.echo) std::cerr << Prefix(level) << line.text << '\n';
        // endl flushes, so the line has left the process's buffer even if it crashes next.
        if (s.file.is_open()) s.file << Prefix(level) << line.text << std::endl;
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(line);
}

// A log file that cannot be opened is said once on stderr, whatever the echo setting: no other
// place would show it.
void Log::SetFile(const std::filesystem::path& path) {
    LogLine line{LogLevel::Error, ""};
    std::map<int, Sink> sinks;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.file.is_open()) s.file.close();
        if (path.empty()) return;
        // Cleared because a failed open need not set errno, and a stale value would name the wrong
        // cause.
        errno = 0;
        s.file.open(path, std::ios::app);
        if (s.file.is_open()) return;
        const int error = errno;
        line.text = "Could not open the log file " + path.string() + " (" +
                    (error ? std::strerror(error) : "unknown error") +
                    "); log lines go to stderr only";
        // Not sent through Write, which would lock the mutex already held here.
        std::cerr << Prefix(line.level) << line.text << '\n';
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, so an old id cannot remove a newer sink.
    const int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

LogCapture::LogCapture() {
    // The sink holds the this pointer, so a capture must stay at one address and remove its sink
    // when destroyed.
    sink_ = Log::AddSink([this](const LogLine& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    // Takes no lock of its own: Count locks mutex_, which is not recursive.
    return Count(fragment) > 0;
}

int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // Counts lines, not occurrences; an empty fragment matches every line.
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
