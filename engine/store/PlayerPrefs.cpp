/*
 * Serves typed keys from one database shared by the whole process. Each call takes the store's
 * mutex, then goes through Database, which supplies an in-memory database when none is open. The
 * typed getters and setters convert to the types the database holds: 64-bit integers, doubles and
 * strings.
 */
#include "engine/store/PlayerPrefs.h"

#include <limits>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/store/PrefsDatabase.h"

namespace engine {
namespace {

struct Store {
    std::mutex mutex;
    std::unique_ptr<PrefsDatabase> db;
};

Store& State() {
    static Store* store = new Store;  // outlives every static that saves a key at exit
    return *store;
}

// The caller must hold the mutex. The warning comes once per closed spell, because the database
// made here serves later calls.
PrefsDatabase& Database(Store& store) {
    if (!store.db) {
        Log::Warning("Saved keys used while the store is closed; they are kept in memory only");
        store.db = PrefsDatabase::OpenInMemory();
    }
    return *store.db;
}

template <class T>
std::optional<T> Read(const std::string& key) {
    Store& store = State();
    std::lock_guard lock(store.mutex);
    const auto value = Database(store).Get(key);
    if (!value) return std::nullopt;
    // A key held as another type reads as absent.
    if (const T* held = std::get_if<T>(&*value)) return *held;
    return std::nullopt;
}

void Write(const std::string& key, const PrefsDatabase::Value& value) {
    Store& store = State();
    std::lock_guard lock(store.mutex);
    Database(store).Set(key, value);
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    Store& store = State();
    std::lock_guard lock(store.mutex);
    // The old database closes before the new one opens, so reopening the same folder never has two
    // connections here. Keys held only in memory are dropped.
    store.db.reset();
    store.db = PrefsDatabase::OpenIn(dataDir);
}

void PlayerPrefs::Close() {
    Store& store = State();
    std::lock_guard lock(store.mutex);
    store.db.reset();
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const auto value = Read<std::int64_t>(key);
    // The range is checked before narrowing: a stored 3000000000 gives the default, not a wrapped
    // number.
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*value);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Write(key, std::int64_t{value});
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return static_cast<float>(Read<double>(key).value_or(defaultValue));
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    // A double holds every float exactly, so GetFloat returns the value that was set.
    Write(key, static_cast<double>(value));
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Read<std::string>(key).value_or(defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Write(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Store& store = State();
    std::lock_guard lock(store.mutex);
    // True for a value of any type, even one the getter in use would answer with its default.
    return Database(store).Get(key).has_value();
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& store = State();
    std::lock_guard lock(store.mutex);
    Database(store).Delete(key);
}

void PlayerPrefs::DeleteAll() {
    Store& store = State();
    std::lock_guard lock(store.mutex);
    Database(store).DeleteAll();
}

}  // namespace engine
